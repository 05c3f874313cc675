#pragma once
// Turns its object about its own forward axis by `speed` degrees per second (the gatling's
// barrels).
#include "engine/core/component.h"

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    float speed = 10;
    void Reflect(engine::FieldVisitor& v) override { v.Field("speed", speed); }
    void Update() override;
};
