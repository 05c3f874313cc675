#pragma once
// Draws a mesh with one or more materials while its object is active and it is enabled.
// The mesh is a primitive by name ("Box", "Sphere", ...), a mesh given as vertex data in the
// fields, or one set from code. Materials are shared by resource name; material() gives the
// renderer its own copy on first use, so changing it leaves every other user alone.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    // A primitive name; empty to build the mesh from the vertex data below.
    std::string mesh;
    // Resource names, "Materials/<name>"; with none the object draws in the default material.
    std::vector<std::string> materialNames;
    // Vertex data of a mesh of its own: positions, optional normals (made when missing) and
    // uvs, and clockwise triangles as index triples.
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<int> triangles;
    // Whether the object throws shadows. Nothing draws shadows yet; the flag is kept so
    // content and fades can already say what they want.
    bool castShadows = true;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The mesh drawn; null (with one log line) when the name or the vertex data is bad.
    const MeshPtr& sharedMesh();
    void SetMesh(MeshPtr mesh);
    // Builds the mesh again from `mesh` / the vertex data after they were changed.
    void RebuildMesh();

    size_t materialCount();
    // The shared material in a slot (null past the end); not copied.
    Material* sharedMaterial(size_t index = 0);
    // This renderer's own material in a slot, copied from the shared one on first use.
    Material* material(size_t index = 0);
    // The same own copy, shared: for what must notice when the slot is later given another
    // material and the copy is let go (a tween holds it weakly). Null past the end.
    MaterialPtr ownMaterial(size_t index = 0);
    bool HasOwnMaterial(size_t index = 0);
    void SetSharedMaterial(MaterialPtr material, size_t index = 0);
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // What the renderer draws with, slot by slot (own copies where made).
    const std::vector<MaterialPtr>& drawMaterials();

private:
    void ResolveMaterials();
    MeshPtr BuildFromFields() const;

    MeshPtr mesh_;
    bool meshResolved_ = false;
    std::vector<MaterialPtr> slots_;
    std::vector<bool> own_;
    std::vector<std::string> resolvedNames_;
    bool materialsResolved_ = false;
};

}  // namespace engine
