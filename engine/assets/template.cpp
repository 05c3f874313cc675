#include "engine/assets/template.h"

#include "engine/assets/resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class NodeRefs : public JsonRefResolver {
public:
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

}  // namespace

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
        node.name = n.value("name", std::string("Node"));
        node.parent = n.value("parent", i == 0 ? -1 : 0);
        if (i == 0) node.parent = -1;
        if (i > 0 && (node.parent < 0 || static_cast<size_t>(node.parent) >= i)) {
            return fail(where + ": field \"parent\" must name an earlier node");
        }
        if (n.contains("active")) {
            if (!n["active"].is_boolean())
                return fail(where + ": field \"active\" must be true or false");
            node.active = n["active"].get<bool>();
            node.hasActive = true;
        }
        if (n.contains("layer")) {
            const auto& l = n["layer"];
            int layer = l.is_number_integer() ? l.get<int>()
                        : l.is_string()       ? Layers::NameToLayer(l.get<std::string>())
                                              : -1;
            if (layer < 0 || layer >= Layers::kCount)
                return fail(where + ": unknown \"layer\" " + l.dump());
            node.layer = layer;
            node.hasLayer = true;
        }
        if (n.contains("tag")) {
            if (!n["tag"].is_string()) return fail(where + ": field \"tag\" must be text");
            node.tag = n["tag"].get<std::string>();
            node.hasTag = true;
        }
        for (const char* key : {"position", "rotation", "scale"}) {
            if (!n.contains(key)) continue;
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
    t->name_ = doc.value("name", t->nodes_[0].name);
    return t;
}

SceneObject* Template::Instantiate(Scene& scene, Transform* parent) const {
    std::vector<SceneObject*> objects(nodes_.size(), nullptr);
    std::vector<std::pair<Component*, const nlohmann::json*>> pendingFields;
    // Build everything inactive first, so Awake sees a complete tree with its fields set.
    SceneObject* holder = scene.CreateObject("__template_build", parent);
    holder->SetActive(false);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        Transform* into = node.parent < 0 ? &holder->transform()
                                          : &objects[static_cast<size_t>(node.parent)]->transform();
        SceneObject* o = nullptr;
        if (!node.nestedTemplate.empty()) {
            TemplatePtr nested = Resources::LoadTemplate(node.nestedTemplate);
            if (nested) o = nested->Instantiate(scene, into);
        }
        if (!o) o = scene.CreateObject(node.name, into);
        o->SetName(node.name);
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
        component->Reflect(collector);
        for (auto& [key, value] : fields->items()) {
            const FieldRef* field = nullptr;
            for (const auto& f : collector.fields) {
                if (key == f.name) field = &f;
            }
            if (!field || !field->type->fromJson ||
                !field->type->fromJson(field->field, value, &refs)) {
                Log("template " + source_ + ": " + component->TypeName() + " field \"" + key +
                    "\" " + (field ? "has the wrong shape" : "is unknown") + "; default kept");
            }
        }
    }
    SceneObject* root = objects[0];
    root->transform().SetParent(parent, false);
    scene.DestroyImmediate(holder);
    return root;
}

}  // namespace engine
