/*
 * Turns template JSON into a list of checked nodes and builds live object trees from that list.
 * Parsing rejects the whole document at the first bad node field, while component entries stay raw
 * JSON and are judged only during a build, where a bad one is logged and skipped. A build creates
 * the objects under an inactive holder, then fills component fields once every node has its
 * object, and last moves the root to its real parent. Nested templates come from the resource
 * cache and build themselves recursively; a per-thread stack of the templates under construction
 * stops cycles and runaway depth.
 */
#include "engine/assets/template.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/abbreviate.h"
#include "engine/core/component_registry.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Resolves references such as {"node": 2, "component": "Door"} to ids while fields are filled.
// Indices count this template's own nodes, so of a nested template only the root can be reached.
// Whatever can't be resolved gives an empty id.
class NodeRefs : public JsonRefResolver {
public:
    // Only a reference is kept: the list must outlive the resolver.
    explicit NodeRefs(const std::vector<SceneObject*>& objects) : objects_(objects) {}
    ObjectId Resolve(const nlohmann::json& ref) const override {
        const auto node = ref.find("node");
        if (node == ref.end() || !node->is_number_integer()) return {};
        const int i = node->get<int>();
        if (i < 0 || static_cast<size_t>(i) >= objects_.size() || !objects_[i]) return {};
        SceneObject* o = objects_[static_cast<size_t>(i)];
        const auto type = ref.find("component");
        if (type == ref.end()) return o->Id();
        if (!type->is_string()) return {};
        // The first component with that type name wins, so a second one of the same type on a node
        // can't be named.
        for (const auto& c : o->components()) {
            if (type->get<std::string>() == c->TypeName()) return c->Id();
        }
        return {};
    }

private:
    const std::vector<SceneObject*>& objects_;
};

bool ReadVec3(const nlohmann::json& j, Vec3& out) {
    return detail::FromJson(out, j);
}

// The templates being built on this thread, outermost first: a nested template already on it
// would include itself.
thread_local std::vector<const Template*> building;

// Ties an entry on the stack to the lifetime of one Instantiate call, so every way out, exceptions
// included, takes it off again. A copy would pop twice, hence no copying.
class BuildingScope {
public:
    explicit BuildingScope(const Template* t) { building.push_back(t); }
    ~BuildingScope() { building.pop_back(); }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;
};

}  // namespace

// Pairs each including node's index with the path it names, so that a caller can report the node.
// A path used by two nodes appears twice.
std::vector<std::pair<size_t, std::string>> Template::NestedTemplates() const {
    std::vector<std::pair<size_t, std::string>> out;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i].nestedTemplate.empty()) out.push_back({i, nodes_[i].nestedTemplate});
    }
    return out;
}

// Looks at this template's own nodes only, not inside nested ones. Entries are tested for shape
// here because FromJson checks just that they form a list.
bool Template::HasComponentType(std::string_view type) const {
    for (const Node& node : nodes_) {
        for (const auto& entry : node.components) {
            const auto t = entry.is_object() ? entry.find("type") : entry.end();
            if (entry.is_object() && t != entry.end() && t->is_string() &&
                t->get<std::string>() == type)
                return true;
        }
    }
    return false;
}

TemplatePtr Template::NestedFor(size_t i) const {
    const std::string& path = nodes_[i].nestedTemplate;
    TemplatePtr nested = Resources::LoadTemplate(path);
    if (!nested) return nullptr;  // the loader logged it
    std::string problem;
    // Instantiate has already pushed this template, so direct self-inclusion is caught too.
    // Comparing pointers works because the cache hands out the same template for the same path.
    if (std::find(building.begin(), building.end(), nested.get()) != building.end()) {
        problem = "includes itself";
    } else if (building.size() >= kMaxNesting) {
        problem = "nests deeper than " + std::to_string(kMaxNesting) + " templates";
    } else {
        return nested;
    }
    // Reported once per loaded template; later builds fall back to the plain node silently.
    if (!nestingReported_.exchange(true)) {
        Log("template " + source_ + ": node " + std::to_string(i) + ", field \"template\": \"" +
            Abbreviate(path) + "\" " + problem + "; a plain node stands in");
    }
    return nullptr;
}

TemplatePtr Template::FromJson(const nlohmann::json& doc, std::string source) {
    auto fail = [&](const std::string& what) -> TemplatePtr {
        Log("template " + source + ": " + what);
        return nullptr;
    };
    if (!doc.is_object()) return fail("not a JSON object");
    auto t = std::make_shared<Template>();
    t->source_ = source;
    const auto nodes = doc.find("nodes");
    if (nodes == doc.end() || !nodes->is_array() || nodes->empty()) {
        return fail("field \"nodes\" must be a non-empty list");
    }
    for (size_t i = 0; i < nodes->size(); ++i) {
        const auto& n = (*nodes)[i];
        const std::string where = "node " + std::to_string(i);
        if (!n.is_object()) return fail(where + " is not an object");
        Node node;
        node.name = "Node";
        if (const auto name = n.find("name"); name != n.end()) {
            if (!name->is_string()) return fail(where + ": field \"name\" must be text");
            node.name = name->get<std::string>();
        }
        // Node 0 is the root, and a "parent" given there is ignored. Other nodes hang from the
        // root unless they name a parent.
        node.parent = i == 0 ? -1 : 0;
        if (const auto parent = n.find("parent"); parent != n.end() && i > 0) {
            // Any integer, so the range check below names the field for huge values too.
            if (!parent->is_number_integer() || parent->get<int64_t>() < 0 ||
                parent->get<int64_t>() >= static_cast<int64_t>(i)) {
                // Instantiate creates nodes in list order and needs the parent's object to exist
                // by then: node 3 may name 0, 1 or 2.
                return fail(where + ": field \"parent\" must name an earlier node, found " +
                            Abbreviate(parent->dump()));
            }
            node.parent = static_cast<int>(parent->get<int64_t>());
        }
        if (n.contains("active")) {
            if (!n["active"].is_boolean())
                return fail(where + ": field \"active\" must be true or false");
            node.active = n["active"].get<bool>();
            // The has... flags record what was written out, so that a node including a template
            // overrides only those settings of the nested root.
            node.hasActive = true;
        }
        if (n.contains("layer")) {
            const auto& l = n["layer"];
            // Accepts a number or a layer name; any other kind becomes -1 and fails the range
            // check below.
            const int64_t layer = l.is_number_integer() ? l.get<int64_t>()
                                  : l.is_string()       ? Layers::NameToLayer(l.get<std::string>())
                                                        : -1;
            if (layer < 0 || layer >= Layers::kCount)
                return fail(where + ": unknown \"layer\" " + Abbreviate(l.dump()));
            node.layer = static_cast<int>(layer);
            node.hasLayer = true;
        }
        if (n.contains("tag")) {
            if (!n["tag"].is_string()) return fail(where + ": field \"tag\" must be text");
            node.tag = n["tag"].get<std::string>();
            node.hasTag = true;
        }
        for (const char* key : {"position", "rotation", "scale"}) {
            if (!n.contains(key)) continue;
            // One key is enough to set the flag, and Instantiate then applies all three values, so
            // a nested root given only a "position" also gets this node's default rotation and
            // scale.
            node.hasTransform = true;
            bool ok = std::string(key) == "rotation"   ? detail::FromJson(node.rotation, n[key])
                      : std::string(key) == "position" ? ReadVec3(n[key], node.position)
                                                       : ReadVec3(n[key], node.scale);
            if (!ok) return fail(where + ": field \"" + key + "\" must be a list of numbers");
        }
        if (n.contains("template")) {
            if (!n["template"].is_string())
                return fail(where + ": field \"template\" must be text");
            node.nestedTemplate = n["template"].get<std::string>();
        }
        node.components = n.value("components", nlohmann::json::array());
        if (!node.components.is_array())
            return fail(where + ": field \"components\" must be a list");
        t->nodes_.push_back(std::move(node));
    }
    // Without a top-level "name" the template is called after its root node.
    t->name_ = t->nodes_[0].name;
    if (const auto name = doc.find("name"); name != doc.end()) {
        if (!name->is_string()) return fail("field \"name\" must be text");
        t->name_ = name->get<std::string>();
    }
    return t;
}

SceneObject* Template::Instantiate(Scene& scene, Transform* parent) const {
    const BuildingScope scope(this);
    std::vector<SceneObject*> objects(nodes_.size(), nullptr);
    // Fields wait until all objects exist, since a reference may point to a later node. The JSON
    // pointers lead into this template's own nodes, which a build doesn't change.
    std::vector<std::pair<Component*, const nlohmann::json*>> pendingFields;
    // Build everything inactive first, so Awake sees a complete tree with its fields set.
    SceneObject* holder = scene.CreateObject("__template_build", parent);
    holder->SetActive(false);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        // Only the root goes directly under the holder, so moving the root later takes the entire
        // tree along.
        Transform* into = node.parent < 0 ? &holder->transform()
                                          : &objects[static_cast<size_t>(node.parent)]->transform();
        SceneObject* o = nullptr;
        if (!node.nestedTemplate.empty()) {
            if (TemplatePtr nested = NestedFor(i)) o = nested->Instantiate(scene, into);
        }
        // Reached for ordinary nodes and also when the nested template couldn't be loaded or was
        // refused, so objects[i] is set for children and references either way.
        if (!o) o = scene.CreateObject(node.name, into);
        o->SetName(node.name);
        // A plain node takes all its settings from here; a nested root keeps its own wherever this
        // node is silent.
        if (node.hasTransform || node.nestedTemplate.empty()) {
            o->transform().SetLocalPosition(node.position);
            o->transform().SetLocalRotation(node.rotation);
            o->transform().SetLocalScale(node.scale);
        }
        if (node.hasLayer || node.nestedTemplate.empty()) o->SetLayer(node.layer);
        if (node.hasTag || node.nestedTemplate.empty()) o->SetTag(node.tag);
        if (node.hasActive || node.nestedTemplate.empty()) o->SetActive(node.active);
        objects[i] = o;
        for (size_t c = 0; c < node.components.size(); ++c) {
            const auto& entry = node.components[c];
            const std::string where =
                source_ + ": node " + std::to_string(i) + " component " + std::to_string(c);
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Log("template " + where + ": needs a \"type\"");
                continue;
            }
            auto component = ComponentRegistry::Create(entry["type"].get<std::string>());
            if (!component) {
                Log("template " + where + ": unknown component type \"" +
                    entry["type"].get<std::string>() + "\"");
                continue;
            }
            // Set before the component is attached, so it joins the object in its final enabled
            // state.
            if (entry.contains("enabled") && entry["enabled"].is_boolean()) {
                component->SetEnabled(entry["enabled"].get<bool>());
            }
            Component* added = o->AddComponent(std::move(component));
            if (entry.contains("fields")) pendingFields.push_back({added, &entry["fields"]});
        }
    }
    const NodeRefs refs(objects);
    for (auto& [component, fields] : pendingFields) {
        if (!fields->is_object()) continue;
        FieldCollector collector;
        // Reflect lists the fields of this very component, so the readers below write straight
        // into it.
        component->Reflect(collector);
        for (auto& [key, value] : fields->items()) {
            const FieldRef* field = nullptr;
            for (const auto& f : collector.fields) {
                if (key == f.name) field = &f;
            }
            // An unknown name, a type without a JSON reader and a value the reader refuses all end
            // in a log line, and the remaining fields are still filled.
            if (!field || !field->type->fromJson ||
                !field->type->fromJson(field->field, value, &refs)) {
                Log("template " + source_ + ": " + component->TypeName() + " field \"" + key +
                    "\" " + (field ? "has the wrong shape" : "is unknown") + "; default kept");
            }
        }
    }
    SceneObject* root = objects[0];
    // Leaving the inactive holder is what lets the tree become active. For a nested build `parent`
    // still lies under the outer holder, so its objects wait for the outermost move.
    root->transform().SetParent(parent, false);
    // Comes after the move, when the holder no longer has the tree beneath it.
    scene.DestroyImmediate(holder);
    return root;
}

}  // namespace engine
