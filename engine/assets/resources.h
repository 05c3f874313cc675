#pragma once
// Loads content by resource path ("Enemys/Soldier", "GUI/victory_ui") from the asset root.
// Templates live in "<path>.tpl.json". Loads are cached until released; asynchronous loads read
// and parse on a worker thread and complete on the main thread in the next frame. Prepared
// templates are parsed ahead on a worker and kept for the process, so the frame that needs one
// does not wait for the file.
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/scene.h"

namespace engine {

class Resources {
public:
    static constexpr const char* kTemplateExtension = ".tpl.json";

    // The template at path (the extension is added when missing); null with one log line
    // when it is missing or malformed.
    static TemplatePtr LoadTemplate(const std::string& path);
    // A template from text already in memory, not cached; `source` names it in messages.
    // Null with one log line when the text is malformed.
    static TemplatePtr ParseTemplate(const std::string& text, const std::string& source);
    // Loads the template and every template it includes, however deep: the first problem
    // (missing, malformed, including itself, nesting too deep) naming file, node and field.
    static std::optional<std::string> CheckTemplate(const std::string& path);
    // Completes on the main thread during the next frame of `scene` (never inside this call).
    static void LoadTemplateAsync(Scene& scene, const std::string& path,
                                  std::function<void(TemplatePtr)> completed);
    // Starts reading and parsing the templates, in order, on one worker thread (where there
    // are threads; elsewhere nothing happens) and keeps them: later loads of a path,
    // synchronous or not, take its template, waiting only for what is left of its parse.
    // Release keeps them; ReleaseAll forgets them. Paths prepared or cached already are skipped.
    static void Prepare(const std::vector<std::string>& paths);
    static bool IsPrepared(const std::string& path);
    static bool IsCached(const std::string& path);
    static void Release(const std::string& path);
    static void ReleaseAll();
    static std::string TemplateFile(const std::string& path);
};

// Delivers finished asynchronous loads; added to a scene on first use.
class AsyncLoads : public SceneSystem {
public:
    int Order() const override { return -100; }
    void Update(Scene& scene, float dt) override;
    void Add(std::future<TemplatePtr> work, std::string path,
             std::function<void(TemplatePtr)> completed, int64_t startedFrame);
    size_t Pending() const { return pending_.size(); }

private:
    struct Load {
        std::future<TemplatePtr> work;
        std::string path;
        std::function<void(TemplatePtr)> completed;
        int64_t startedFrame;
    };
    std::vector<Load> pending_;
};

}  // namespace engine
