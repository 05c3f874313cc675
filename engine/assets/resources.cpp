#include "engine/assets/resources.h"

#include <algorithm>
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
std::map<std::string, std::shared_future<TemplatePtr>>& Prepared() {
    static std::map<std::string, std::shared_future<TemplatePtr>> prepared;
    return prepared;
}

std::vector<std::future<void>>& Workers() {
    static std::vector<std::future<void>> workers;
    return workers;
}

// The prepared parse of path, if one was started.
std::optional<std::shared_future<TemplatePtr>> FindPrepared(const std::string& path) {
    std::lock_guard lock(CacheMutex());
    auto it = Prepared().find(path);
    if (it == Prepared().end()) return std::nullopt;
    return it->second;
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
    const auto prepared = FindPrepared(path);
    TemplatePtr t = prepared ? prepared->get() : ReadTemplate(path);
    std::lock_guard lock(CacheMutex());
    Cache().emplace(path, t);  // a failed load is remembered as null, like a spent handle
    return t;
}

void Resources::LoadTemplateAsync(Scene& scene, const std::string& path,
                                  std::function<void(TemplatePtr)> completed) {
    // A prepared template needs no worker of its own: the delivery takes what the parse made.
    std::future<TemplatePtr> work;
    if (auto prepared = FindPrepared(path)) {
        work = std::async(std::launch::deferred, [p = *prepared] { return p.get(); });
    } else {
        work = std::async(kBackgroundLaunch, [path] { return ReadTemplate(path); });
    }
    scene.GetOrAddSystem<AsyncLoads>().Add(std::move(work), path, std::move(completed),
                                           scene.time().frameCount);
}

void Resources::Prepare(const std::vector<std::string>& paths) {
    if (!kHasThreads) return;  // the load itself reads the file, as it would have anyway
    // The files are found here: the asset root belongs to the calling thread.
    using Job = std::pair<std::filesystem::path, std::promise<TemplatePtr>>;
    auto jobs = std::make_shared<std::vector<Job>>();
    {
        std::lock_guard lock(CacheMutex());
        for (const std::string& path : paths) {
            if (Prepared().count(path) || Cache().count(path)) continue;
            std::promise<TemplatePtr> promise;
            Prepared().emplace(path, promise.get_future().share());
            jobs->emplace_back(AssetPath(TemplateFile(path)), std::move(promise));
        }
        if (jobs->empty()) return;
        auto& workers = Workers();
        workers.erase(std::remove_if(workers.begin(), workers.end(),
                                     [](const std::future<void>& w) {
                                         return w.wait_for(std::chrono::seconds(0)) ==
                                                std::future_status::ready;
                                     }),
                      workers.end());
        // Kept so that ReleaseAll (and the end of the process) waits for the thread.
        Workers().push_back(std::async(std::launch::async, [jobs] {
            for (auto& [file, promise] : *jobs)
                promise.set_value(ReadTemplateFile(file));
        }));
    }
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
    std::map<std::string, std::shared_future<TemplatePtr>> prepared;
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
