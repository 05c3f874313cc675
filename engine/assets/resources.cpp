#include "engine/assets/resources.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/abbreviate.h"
#include "engine/core/asset_paths.h"
#include "engine/core/json_parse.h"
#include "engine/core/log.h"
#include "engine/core/threads.h"

namespace engine {
namespace {

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, TemplatePtr>& Cache() {
    static std::map<std::string, TemplatePtr> cache;
    return cache;
}
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reading and parsing only: safe on any thread.
TemplatePtr ReadTemplateFile(const std::filesystem::path& file) {
    // A name that lands on a folder opens like a file and then throws on the first read.
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, ec)) in.open(file);
    if (!in) {
        Log("template " + file.string() + ": not found");
        return nullptr;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Resources::ParseTemplate(text, file.string());
}

TemplatePtr ReadTemplate(const std::string& path) {
    return ReadTemplateFile(AssetPath(Resources::TemplateFile(path)));
}

// A template to prepare: whoever claims it first (a preparing worker, or a load that cannot
// wait for the worker to get there) reads it; everyone else waits for its result.
struct PrepareJob {
    std::filesystem::path file;
    std::atomic<bool> claimed{false};
    std::promise<TemplatePtr> promise;
    std::shared_future<TemplatePtr> result = promise.get_future().share();

    bool Claim() { return !claimed.exchange(true); }
    void Run() { promise.set_value(ReadTemplateFile(file)); }
};
using PrepareJobPtr = std::shared_ptr<PrepareJob>;

std::map<std::string, PrepareJobPtr>& Prepared() {
    static std::map<std::string, PrepareJobPtr> prepared;
    return prepared;
}
std::vector<std::future<void>>& Workers() {
    static std::vector<std::future<void>> workers;
    return workers;
}

PrepareJobPtr FindPrepared(const std::string& path) {
    std::lock_guard lock(CacheMutex());
    auto it = Prepared().find(path);
    return it == Prepared().end() ? nullptr : it->second;
}

// The prepared template, read here when no worker has started on it yet.
TemplatePtr TakePrepared(PrepareJob& job) {
    if (job.Claim()) job.Run();
    return job.result.get();
}

// Runs the jobs in order on a new worker thread, skipping those another has claimed, or, with
// `claimed`, all of them (the caller claimed them). The caller holds the cache lock.
void StartWorker(std::vector<PrepareJobPtr> jobs, bool claimed = false) {
    auto& workers = Workers();
    workers.erase(std::remove_if(workers.begin(), workers.end(),
                                 [](const std::future<void>& w) {
                                     return w.wait_for(std::chrono::seconds(0)) ==
                                            std::future_status::ready;
                                 }),
                  workers.end());
    // Kept so that ReleaseAll (and the end of the process) waits for the thread.
    workers.push_back(std::async(std::launch::async, [jobs = std::move(jobs), claimed] {
        for (const PrepareJobPtr& job : jobs)
            if (claimed || job->Claim()) job->Run();
    }));
}

// Depth-first through the included templates; `chain` holds the paths from the outermost.
std::optional<std::string> CheckTree(const std::string& path, std::vector<std::string>& chain) {
    const TemplatePtr t = Resources::LoadTemplate(path);
    if (!t) return "template " + Resources::TemplateFile(path) + " is missing or malformed";
    chain.push_back(path);
    for (const auto& [node, nested] : t->NestedTemplates()) {
        std::string problem;
        if (std::find(chain.begin(), chain.end(), nested) != chain.end()) {
            problem = "includes itself";
        } else if (chain.size() >= Template::kMaxNesting) {
            problem = "nests deeper than " + std::to_string(Template::kMaxNesting) + " templates";
        } else if (auto error = CheckTree(nested, chain)) {
            return error;
        }
        if (!problem.empty()) {
            return "template " + t->source() + ": node " + std::to_string(node) +
                   ", field \"template\": \"" + Abbreviate(nested) + "\" " + problem;
        }
    }
    chain.pop_back();
    return std::nullopt;
}

}  // namespace

TemplatePtr Resources::ParseTemplate(const std::string& text, const std::string& source) {
    nlohmann::json doc;
    if (std::string error; !ParseJson(text, doc, error)) {
        Log("template " + source + ": not valid JSON: " + error);
        return nullptr;
    }
    try {
        return Template::FromJson(doc, source);
    } catch (const nlohmann::json::exception& e) {
        // FromJson checks every type it reads; this keeps a slip from ending the program.
        Log("template " + source + ": " + Abbreviate(e.what(), 160));
        return nullptr;
    }
}

std::string Resources::TemplateFile(const std::string& path) {
    return EndsWith(path, kTemplateExtension) ? path : path + kTemplateExtension;
}

std::optional<std::string> Resources::CheckTemplate(const std::string& path) {
    std::vector<std::string> chain;
    return CheckTree(path, chain);
}

TemplatePtr Resources::LoadTemplate(const std::string& path) {
    {
        std::lock_guard lock(CacheMutex());
        auto it = Cache().find(path);
        if (it != Cache().end()) return it->second;
    }
    const PrepareJobPtr prepared = FindPrepared(path);
    TemplatePtr t = prepared ? TakePrepared(*prepared) : ReadTemplate(path);
    std::lock_guard lock(CacheMutex());
    Cache().emplace(path, t);  // a failed load is remembered as null, like a spent handle
    return t;
}

void Resources::LoadTemplateAsync(Scene& scene, const std::string& path,
                                  std::function<void(TemplatePtr)> completed) {
    // A prepared template needs no worker of its own: the delivery takes what the parse made.
    std::future<TemplatePtr> work;
    if (PrepareJobPtr prepared = FindPrepared(path)) {
        // Not reached by its worker yet: read it on a worker of its own, now.
        if (kHasThreads && prepared->Claim()) {
            std::lock_guard lock(CacheMutex());
            StartWorker({prepared}, true);
        }
        work = std::async(std::launch::deferred, [prepared] { return TakePrepared(*prepared); });
    } else {
        work = std::async(kBackgroundLaunch, [path] { return ReadTemplate(path); });
    }
    scene.GetOrAddSystem<AsyncLoads>().Add(std::move(work), path, std::move(completed),
                                           scene.time().frameCount);
}

void Resources::Prepare(const std::vector<std::string>& paths) {
    if (!kHasThreads) return;  // the load itself reads the file, as it would have anyway
    std::vector<PrepareJobPtr> jobs;
    std::lock_guard lock(CacheMutex());
    for (const std::string& path : paths) {
        if (Cache().count(path)) continue;
        auto [it, added] = Prepared().try_emplace(path);
        if (added) {
            it->second = std::make_shared<PrepareJob>();
            // The file is found here: the asset root belongs to the calling thread.
            it->second->file = AssetPath(TemplateFile(path));
        }
        // One still waiting in another worker's list is taken by whichever gets there first.
        if (!it->second->claimed) jobs.push_back(it->second);
    }
    if (!jobs.empty()) StartWorker(std::move(jobs));
}

bool Resources::IsPrepared(const std::string& path) {
    std::lock_guard lock(CacheMutex());
    return Prepared().count(path) > 0;
}

bool Resources::IsCached(const std::string& path) {
    std::lock_guard lock(CacheMutex());
    return Cache().count(path) > 0;
}

void Resources::Release(const std::string& path) {
    std::lock_guard lock(CacheMutex());
    Cache().erase(path);
}

void Resources::ReleaseAll() {
    std::map<std::string, PrepareJobPtr> prepared;
    std::vector<std::future<void>> workers;
    {
        std::lock_guard lock(CacheMutex());
        Cache().clear();
        prepared.swap(Prepared());
        workers.swap(Workers());
    }
    // Preparing threads still running finish here, outside the lock.
    for (auto& w : workers)
        w.wait();
}

void AsyncLoads::Add(std::future<TemplatePtr> work, std::string path,
                     std::function<void(TemplatePtr)> completed, int64_t startedFrame) {
    pending_.push_back({std::move(work), std::move(path), std::move(completed), startedFrame});
}

void AsyncLoads::Update(Scene& scene, float dt) {
    // Every load finishes in the frame after it started, waiting for the worker if it must:
    // the frame a level appears on then never depends on thread timing, so runs replay.
    std::vector<Load> done;
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].startedFrame < scene.time().frameCount) {
            done.push_back(std::move(pending_[i]));
            pending_.erase(pending_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (auto& p : done) {
        TemplatePtr t = p.work.get();
        if (p.completed) p.completed(t);
    }
}

}  // namespace engine
