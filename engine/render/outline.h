#pragma once
// Highlights an object with a coloured rim: every mesh of the object (and, by default, of
// its children) is drawn again slightly larger and inside out behind itself. Switch it with
// the component's enabled flag.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Outline : public Component {
    ENGINE_COMPONENT(Outline)
public:
    Color color{1.0f, 0.85f, 0.25f, 1};
    float width = 0.04f;  // world units
    bool includeChildren = true;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
