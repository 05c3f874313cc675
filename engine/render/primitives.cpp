#include "engine/render/primitives.h"

#include <map>
#include <string>

namespace engine {
namespace {

// Detail of the curved shapes: segments around the Y axis and rings pole to pole. The low
// detail versions stand in where a shape is small on screen, the lowest where it is tiny
// (a far enemy's limbs: most of a crowded level's triangles).
struct Detail {
    int segments, rings;
};
constexpr Detail kFull{16, 10};
constexpr Detail kLow{8, 6};
constexpr Detail kLowest{6, 4};

uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n.Normalized());
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds a triangle, wound clockwise as seen from the side its vertex normals face. Degenerate
// triangles (at the poles of a sphere) are dropped.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 face = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (face.SqrMagnitude() < 1e-12f) return;
    const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (Dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat face: centre, outward normal and the face's up and right half-size vectors.
void AddFace(Mesh& m, const Vec3& center, const Vec3& normal, const Vec3& up, const Vec3& right) {
    const uint32_t v0 = AddVertex(m, center - right - up, normal, {0, 0});
    const uint32_t v1 = AddVertex(m, center - right + up, normal, {0, 1});
    const uint32_t v2 = AddVertex(m, center + right + up, normal, {1, 1});
    const uint32_t v3 = AddVertex(m, center + right - up, normal, {1, 0});
    AddTriangle(m, v0, v1, v2);
    AddTriangle(m, v0, v2, v3);
}

void BuildBox(Mesh& m) {
    const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[axis] * sign;
            const Vec3 up = axis == 1 ? Vec3::Forward() : Vec3::Up();
            const Vec3 right = Cross(n, up);
            AddFace(m, n * 0.5f, n, up * 0.5f, right * 0.5f);
        }
    }
}

void BuildPlane(Mesh& m) {
    AddFace(m, Vec3{}, Vec3::Up(), Vec3::Forward() * 5.0f, Vec3::Right() * 5.0f);
}

void BuildQuad(Mesh& m) {
    AddFace(m, Vec3{}, -Vec3::Forward(), Vec3::Up() * 0.5f, Vec3::Right() * 0.5f);
}

Vec3 Around(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Rings of vertices from top to bottom joined into bands; each ring is (radius, y, normal y
// and normal radius) and every ring has segments + 1 vertices so the seam can carry uvs.
struct Ring {
    float radius, y, normalRadius, normalY, v;
};

void AddRings(Mesh& m, const std::vector<Ring>& rings, int segments) {
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / segments;
            const float a = u * 2.0f * kPi;
            AddVertex(m, Around(a, r.radius, r.y), Around(a, r.normalRadius, r.normalY), {u, r.v});
        }
    }
    const uint32_t stride = uint32_t(segments) + 1;
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = first + uint32_t(ring) * stride + s;
            const uint32_t b = a + stride;
            AddTriangle(m, a, a + 1, b + 1);
            AddTriangle(m, a, b + 1, b);
        }
    }
}

// A flat disc facing straight up or down at height y.
void AddCap(Mesh& m, float radius, float y, float facing, int segments) {
    const Vec3 n{0, facing, 0};
    const uint32_t center = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = float(s) / segments * 2.0f * kPi;
        AddVertex(m, Around(a, radius, y), n,
                  {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
        AddTriangle(m, center, first + s, first + s + 1);
}

void BuildSphere(Mesh& m, Detail d) {
    std::vector<Ring> rings;
    for (int r = 0; r <= d.rings; ++r) {
        const float theta = float(r) / d.rings * kPi;
        const float s = std::sin(theta), c = std::cos(theta);
        rings.push_back({0.5f * s, 0.5f * c, s, c, 1.0f - float(r) / d.rings});
    }
    AddRings(m, rings, d.segments);
}

void BuildCapsule(Mesh& m, Detail d) {
    // Two hemispheres of radius 0.5 whose centres sit at y = +-0.5; the band between them
    // is the straight side.
    std::vector<Ring> rings;
    const int half = d.rings / 2;
    for (int r = 0; r <= d.rings; ++r) {
        const float theta = float(r) / d.rings * kPi;
        const float s = std::sin(theta), c = std::cos(theta);
        const float offset = r <= half ? 0.5f : -0.5f;
        const float y = 0.5f * c + offset;
        rings.push_back({0.5f * s, y, s, c, (y + 1.0f) * 0.5f});
        if (r == half) rings.push_back({0.5f, -0.5f, 1.0f, 0.0f, 0.25f});
    }
    AddRings(m, rings, d.segments);
}

void BuildCylinder(Mesh& m, Detail d) {
    AddRings(m, {{0.5f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 1.0f, 0.0f, 0.0f}}, d.segments);
    AddCap(m, 0.5f, 1.0f, 1.0f, d.segments);
    AddCap(m, 0.5f, -1.0f, -1.0f, d.segments);
}

void BuildCone(Mesh& m, Detail d) {
    // The side normal leans up by the slope: radius 0.5 over height 1.
    const Vec3 slope = Vec3{1.0f, 0.5f, 0.0f}.Normalized();
    AddRings(m, {{0.0f, 0.5f, slope.x, slope.y, 1.0f}, {0.5f, -0.5f, slope.x, slope.y, 0.0f}},
             d.segments);
    AddCap(m, 0.5f, -0.5f, -1.0f, d.segments);
}

MeshPtr Build(std::string_view name, Detail d) {
    auto m = std::make_shared<Mesh>();
    m->name = std::string(name);
    m->convexAroundOrigin = name != "Plane" && name != "Quad";
    if (name == "Box")
        BuildBox(*m);
    else if (name == "Plane")
        BuildPlane(*m);
    else if (name == "Quad")
        BuildQuad(*m);
    else if (name == "Sphere")
        BuildSphere(*m, d);
    else if (name == "Capsule")
        BuildCapsule(*m, d);
    else if (name == "Cylinder")
        BuildCylinder(*m, d);
    else if (name == "Cone")
        BuildCone(*m, d);
    else
        return nullptr;
    m->RecalculateBounds();
    return m;
}

}  // namespace

const std::vector<std::string_view>& PrimitiveNames() {
    static const std::vector<std::string_view> names = {"Box",      "Plane", "Sphere", "Capsule",
                                                        "Cylinder", "Cone",  "Quad"};
    return names;
}

MeshPtr PrimitiveMesh(std::string_view name) {
    static std::map<std::string, MeshPtr, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    MeshPtr m = Build(name, kFull);
    if (!m) return nullptr;
    if (m->convexAroundOrigin && name != "Box") {
        m->lowDetail = Build(name, kLow);
        m->lowDetail->name += " (low)";
        m->lowDetail->lowDetail = Build(name, kLowest);
        m->lowDetail->lowDetail->name += " (lowest)";
    }
    cache.emplace(std::string(name), m);
    return m;
}

}  // namespace engine
