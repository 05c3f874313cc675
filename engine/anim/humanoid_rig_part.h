#pragma once
// What a bone of a built character looks like: one primitive in the bone's space and the
// material slot it is drawn with. Renderers and colliders are made from it later.
#include <string>

#include "engine/core/component.h"

namespace engine {

enum class RigShape { Capsule = 0, Box = 1, Sphere = 2 };

// Material slots a character's look fills in.
namespace rig_slot {
inline constexpr const char* kSkin = "skin";
inline constexpr const char* kBody = "body";
inline constexpr const char* kPants = "pants";
inline constexpr const char* kShoes = "shoes";
}  // namespace rig_slot

class RigPart : public Component {
    ENGINE_COMPONENT(RigPart)
public:
    RigShape shape = RigShape::Box;
    // Full extents in the bone's space. Box: x, y, z. Capsule: diameter, length from cap to
    // cap along its local Y, diameter. Sphere: diameter in x (y and z equal).
    Vec3 size{0.1f, 0.1f, 0.1f};
    Vec3 offset;    // centre of the shape in the bone's space
    Quat rotation;  // of the shape in the bone's space
    std::string materialSlot = rig_slot::kBody;

    void Reflect(FieldVisitor& v) override {
        v.Field("shape", shape);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("rotation", rotation);
        v.Field("materialSlot", materialSlot);
    }
};

}  // namespace engine
