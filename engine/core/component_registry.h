#pragma once
// Component types by name, so templates written as JSON can create them. Each module adds
// its types once at start (RegisterRenderComponents(), ...); the game adds its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register() {
        Factories()[T::kTypeName] = [] { return std::make_unique<T>(); };
    }
    // Null for a name nobody registered.
    static std::unique_ptr<Component> Create(std::string_view typeName);
    static bool IsRegistered(std::string_view typeName);

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

}  // namespace engine
