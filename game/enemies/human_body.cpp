// An armour collider's body part and the hurt its armour has taken.
#include "game/enemies/body_parts.h"

void HumanBody::Reflect(engine::FieldVisitor& v) {
    v.Field("bodyType", bodyType);
    v.Field("hurtCount", hurtCount);
}
