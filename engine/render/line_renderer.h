#pragma once
// A ribbon through given points, widths and colours blending from the first point to the
// last.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class LineRenderer : public Component {
    ENGINE_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // else the points move with the object
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    std::string material;  // resource name; empty: unlit white, alpha blended

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    int positionCount() const { return int(positions.size()); }
    void SetPosition(int index, const Vec3& p);
    // Resizes the list, keeping the points that stay.
    void SetPositionCount(int count);
    Vec3 WorldPosition(int index) const;
};

}  // namespace engine
