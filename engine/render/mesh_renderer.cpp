/*
 * Resolves a renderer's mesh and material slots from its content fields when they are first asked
 * for, and lists the renderer in the scene's RenderWorld while it is enabled. The slot functions
 * go through ResolveMaterials first, which rebuilds the slots whenever materialNames differs from
 * the names they were built from. slots_ and own_ must stay the same length, and code that changes
 * a slot's shared material must update both name lists.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/material_library.h"
#include "engine/render/primitives.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {

// Drawn where a slot has no material; shared by every renderer, never handed out to edit.
const MaterialPtr& Fallback() {
    // Never registered with the library, so PathOf gives an empty name for it, and an empty name
    // resolves back to it.
    static const MaterialPtr fallback = std::make_shared<Material>(MaterialLibrary::Default());
    return fallback;
}

}  // namespace

void MeshRenderer::Reflect(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("materials", materialNames);
    v.Field("vertices", vertices);
    v.Field("normals", normals);
    v.Field("uv", uv);
    v.Field("triangles", triangles);
    v.Field("castShadows", castShadows);
}

void MeshRenderer::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().meshRenderers, this);
}

void MeshRenderer::OnDisable() {
    // Only looks the system up, so disabling never creates a RenderWorld the way enabling can.
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->meshRenderers, this);
}

// A primitive name wins over vertex data. Bad triangles reject the whole mesh, while bad uvs or
// normals are only dropped or rebuilt.
MeshPtr MeshRenderer::BuildFromFields() const {
    const std::string who = "MeshRenderer on \"" + sceneObject().name() + "\": ";
    if (!mesh.empty()) {
        MeshPtr m = PrimitiveMesh(mesh);
        if (!m) Log(who + "field \"mesh\" names no mesh: \"" + mesh + "\"; nothing is drawn");
        return m;
    }
    if (vertices.empty()) {
        Log(who + "no \"mesh\" and no \"vertices\"; nothing is drawn");
        return nullptr;
    }
    auto m = std::make_shared<Mesh>();
    m->name = sceneObject().name();
    m->positions = vertices;
    if (triangles.size() % 3 != 0) {
        Log(who + "field \"triangles\" is not a list of index triples; nothing is drawn");
        return nullptr;
    }
    for (int i : triangles) {
        // With 4 vertices, only 0 to 3 pass; checking here also keeps a negative index from
        // wrapping in the cast below.
        if (i < 0 || size_t(i) >= vertices.size()) {
            Log(who + "field \"triangles\" has index " + std::to_string(i) + " outside the " +
                std::to_string(vertices.size()) + " vertices; nothing is drawn");
            return nullptr;
        }
        m->indices.push_back(uint32_t(i));
    }
    if (!uv.empty()) {
        if (uv.size() == vertices.size())
            m->uvs = uv;
        else
            Log(who + "field \"uv\" does not have one entry per vertex; uvs ignored");
    }
    if (normals.size() == vertices.size()) {
        m->normals = normals;
        for (Vec3& n : m->normals)
            n = n.Normalized();
    } else {
        if (!normals.empty())
            Log(who + "field \"normals\" does not have one entry per vertex; normals rebuilt");
        // Needs positions and indices, so it runs after both are filled.
        m->RecalculateNormals();
    }
    m->RecalculateBounds();
    return m;
}

const MeshPtr& MeshRenderer::sharedMesh() {
    // A flag rather than a null test, so a mesh that failed to build is not rebuilt and logged on
    // every call.
    if (!meshResolved_) {
        mesh_ = BuildFromFields();
        meshResolved_ = true;
    }
    return mesh_;
}

void MeshRenderer::SetMesh(MeshPtr m) {
    mesh_ = std::move(m);
    // Stops sharedMesh() from building over this mesh; a null set here stays null.
    meshResolved_ = true;
}

void MeshRenderer::RebuildMesh() {
    // The next sharedMesh() builds from the fields, which also replaces a mesh given through
    // SetMesh.
    meshResolved_ = false;
}

void MeshRenderer::ResolveMaterials() {
    // Content may rewrite the names at any time; slots follow them until code sets one.
    if (materialsResolved_ && resolvedNames_ == materialNames) return;
    // Own copies go too, along with their edits, so a pointer from material() must not be kept
    // across a change of names.
    slots_.clear();
    own_.clear();
    for (const std::string& name : materialNames) {
        slots_.push_back(name.empty() ? Fallback() : MaterialLibrary::Load(name));
        own_.push_back(false);
    }
    // Guarantees at least one slot, so index 0 is valid even with no names.
    if (slots_.empty()) {
        slots_.push_back(Fallback());
        own_.push_back(false);
    }
    resolvedNames_ = materialNames;
    materialsResolved_ = true;
}

size_t MeshRenderer::materialCount() {
    ResolveMaterials();
    return slots_.size();
}

Material* MeshRenderer::sharedMaterial(size_t index) {
    ResolveMaterials();
    return index < slots_.size() ? slots_[index].get() : nullptr;
}

Material* MeshRenderer::material(size_t index) {
    ResolveMaterials();
    if (index >= slots_.size()) return nullptr;
    if (!own_[index]) {
        // The copy replaces the slot but materialNames stays as it was, so the next
        // ResolveMaterials sees no change and keeps it.
        auto copy = std::make_shared<Material>(*slots_[index]);
        copy->name += " (Instance)";
        slots_[index] = std::move(copy);
        own_[index] = true;
    }
    return slots_[index].get();
}

MaterialPtr MeshRenderer::ownMaterial(size_t index) {
    // material() must run first: it puts the copy in the slot that is then returned.
    return material(index) ? slots_[index] : nullptr;
}

bool MeshRenderer::HasOwnMaterial(size_t index) {
    ResolveMaterials();
    return index < own_.size() && own_[index];
}

void MeshRenderer::SetSharedMaterial(MaterialPtr m, size_t index) {
    if (!m) return;
    ResolveMaterials();
    if (index >= slots_.size()) {
        // Fills any gap: setting index 2 on a renderer with one slot leaves the fallback in slot
        // 1.
        slots_.resize(index + 1, Fallback());
        own_.resize(index + 1, false);
    }
    slots_[index] = m;
    own_[index] = false;
    // Keep the names in step so a clone of this object draws the same.
    materialNames.resize(slots_.size());
    materialNames[index] = MaterialLibrary::PathOf(m.get());
    // Without this, the next ResolveMaterials would see changed names and rebuild over the slot
    // just set.
    resolvedNames_ = materialNames;
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    // Later entries move down: {A, null, B} fills slots 0 and 1. A list with nothing left changes
    // nothing.
    std::erase(materials, nullptr);
    if (materials.empty()) return;
    // Needed although the slots are replaced next: it sets materialsResolved_, without which a
    // later call would rebuild them from names.
    ResolveMaterials();
    slots_.clear();
    own_.clear();
    materialNames.clear();
    for (MaterialPtr& m : materials) {
        materialNames.push_back(MaterialLibrary::PathOf(m.get()));
        slots_.push_back(std::move(m));
        own_.push_back(false);
    }
    resolvedNames_ = materialNames;
}

const std::vector<MaterialPtr>& MeshRenderer::drawMaterials() {
    ResolveMaterials();
    return slots_;
}

}  // namespace engine
