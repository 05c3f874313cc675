#pragma once
// Object templates: flat node tables in JSON (one file per template), turned into scene
// object trees. Components are created by type name through the component registry and
// their reflected fields are read from the file; references inside a template are written as
// {"node": i} or {"node": i, "component": "Type"}.
//
// {
//   "name": "Soldier",
//   "nodes": [
//     {"name": "Soldier", "parent": -1, "active": true, "layer": "Enemy", "tag": "Untagged",
//      "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//      "components": [{"type": "Rigidbody", "fields": {"mass": 2}}]},
//     {"name": "Head", "parent": 0, "template": "Enemys/Head"}
//   ]
// }
//
// A node with "template" is replaced by an instance of that template (its own name,
// transform, active flag, layer and tag, when given, override the template's root). A
// template that includes itself, directly or through others, or nests deeper than
// kMaxNesting, gets a plain node there instead, with one log line.
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class Template;
using TemplatePtr = std::shared_ptr<const Template>;

class Template {
public:
    // Templates inside templates, counting the outermost. Authored content nests at most two
    // deep; the limit keeps a runaway chain from exhausting the stack.
    static constexpr size_t kMaxNesting = 16;

    // Parses and checks the node table; null with one log line naming the file and field.
    static std::shared_ptr<const Template> FromJson(const nlohmann::json& doc, std::string source);

    const std::string& name() const { return name_; }
    // The resource paths of the templates its nodes include, in node order, with their nodes.
    std::vector<std::pair<size_t, std::string>> NestedTemplates() const;
    // True when some node carries a component of this registered type name.
    bool HasComponentType(std::string_view type) const;
    const std::string& source() const { return source_; }
    size_t nodeCount() const { return nodes_.size(); }

    // Builds the tree under `parent` (keeping the template's local pose). Returns the root.
    // Unknown component types and bad fields are logged once each and skipped.
    SceneObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;

private:
    struct Node {
        std::string name;
        int parent = -1;
        bool active = true;
        int layer = 0;
        std::string tag = "Untagged";
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::One();
        std::string nestedTemplate;
        nlohmann::json components;  // array of {"type", "fields"}
        bool hasTransform = false;
        bool hasLayer = false;
        bool hasTag = false;
        bool hasActive = false;
    };

    // The nested template node `i` may build here, or null (logged once) when including it
    // would close a loop or nest too deep.
    TemplatePtr NestedFor(size_t i) const;

    std::string name_;
    std::string source_;
    std::vector<Node> nodes_;
    mutable std::atomic<bool> nestingReported_{false};
};

}  // namespace engine
