#pragma once
// The built-in meshes objects can name: "Box", "Plane", "Sphere", "Capsule", "Cylinder",
// "Cone" and "Quad". Sizes follow the usual editor primitives: a unit box, a 10 x 10 ground
// plane facing up, a sphere of diameter 1, a capsule and a cylinder 2 high and 1 wide along Y,
// a cone 1 high over a base of diameter 1, a unit quad in XY facing -Z.
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace engine {

// The shared mesh for a primitive name, or null for a name that is not one. Built once.
MeshPtr PrimitiveMesh(std::string_view name);
const std::vector<std::string_view>& PrimitiveNames();

}  // namespace engine
