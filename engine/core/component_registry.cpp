/*
 * Maps type names to factories and creates components from them. The map is made on first access,
 * so registration does not depend on static initialization order, and registering a name again
 * replaces its factory.
 */
#include "engine/core/component_registry.h"

namespace engine {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Factories() {
    static std::map<std::string, Factory, std::less<>> factories;
    return factories;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    auto& f = Factories();
    auto it = f.find(typeName);
    return it == f.end() ? nullptr : it->second();
}

bool ComponentRegistry::IsRegistered(std::string_view typeName) {
    return Factories().count(typeName) > 0;
}

}  // namespace engine
