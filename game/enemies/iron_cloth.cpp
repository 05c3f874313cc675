// A mesh that turns to metal when its body part is iron-plated.
#include "engine/render/mesh_renderer.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/cloth_materials.h"

void IronCloth::Reflect(engine::FieldVisitor& v) {
    v.Field("bodyType", bodyType);
}

void IronCloth::SetIronMat(bool isIron) {
    if (!isIron) return;
    auto* r = GetComponent<engine::MeshRenderer>();
    std::vector<engine::MaterialPtr> iron = ClothMaterials::Iron();
    if (r && !iron.empty()) r->SetSharedMaterials(iron);
}
