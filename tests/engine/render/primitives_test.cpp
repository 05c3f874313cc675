/*
 * Checks the built-in meshes by their geometry instead of comparing them with stored data. One
 * parameterised suite tests normals, winding, size and centring on solids and flat surfaces alike;
 * a second one, for solids alone, tests that the surface is closed and turned outwards. Each case
 * carries the mesh name and its expected half size, so a new shape is covered by adding a row to
 * the matching table. Plain tests at the end cover facing, sharing and name lookup.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

using namespace engine;

namespace {

// Positions rounded to a grid, so split vertices at one corner count as one point.
using Key = std::tuple<long, long, long>;
// Scales by 10000 and rounds, so x = 0.5 becomes 5000 and points that differ by mere float noise
// normally get the same key. Integer tuples also have the ordering that std::map needs.
Key KeyOf(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// The extents are half sizes: the capsule's 1.0 in y means it is 2 units tall. The name is both
// the mesh looked up and the suffix of the test name, so it must be unique in its table and use
// characters GoogleTest accepts.
struct PrimitiveCase {
    const char* name;
    Vec3 extents;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};
// A separate suite because an open surface has border edges without a partner and would fail the
// closedness check.
class SolidPrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

const PrimitiveCase kSolids[] = {{"Box", {0.5f, 0.5f, 0.5f}},
                                 {"Sphere", {0.5f, 0.5f, 0.5f}},
                                 {"Capsule", {0.5f, 1.0f, 0.5f}},
                                 {"Cylinder", {0.5f, 1.0f, 0.5f}},
                                 {"Cone", {0.5f, 0.5f, 0.5f}}};
const PrimitiveCase kSurfaces[] = {{"Plane", {5.0f, 0.0f, 5.0f}}, {"Quad", {0.5f, 0.5f, 0.0f}}};

std::string CaseName(const ::testing::TestParamInfo<PrimitiveCase>& info) {
    return info.param.name;
}

}  // namespace

TEST_P(PrimitiveTest, HasUnitNormalsMatchingItsWindingAndExpectedSize) {
    const PrimitiveCase& c = GetParam();
    MeshPtr m = PrimitiveMesh(c.name);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->IsValid());
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->uvs.size(), m->positions.size());
    for (const Vec3& n : m->normals)
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    // Every triangle is wound clockwise seen from where its normals point.
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const uint32_t a = m->indices[i], b = m->indices[i + 1], cc = m->indices[i + 2];
        const Vec3 face =
            Cross(m->positions[b] - m->positions[a], m->positions[cc] - m->positions[a]);
        ASSERT_GT(face.Magnitude(), 0) << "degenerate triangle " << i / 3;
        // Vertex normals on a curved shape differ from the face normal, so their sum stands for
        // the triangle's direction. Its length does not matter, as just the sign of the dot
        // product is tested.
        const Vec3 n = m->normals[a] + m->normals[b] + m->normals[cc];
        EXPECT_GT(Dot(face, n), 0) << c.name << " triangle " << i / 3 << " faces inwards";
    }
    EXPECT_NEAR(m->bounds.extents.x, c.extents.x, 1e-4f);
    EXPECT_NEAR(m->bounds.extents.y, c.extents.y, 1e-4f);
    EXPECT_NEAR(m->bounds.extents.z, c.extents.z, 1e-4f);
    EXPECT_NEAR(m->bounds.center.Magnitude(), 0, 1e-4f);
}

TEST_P(SolidPrimitiveTest, IsClosedAndFacesOutwards) {
    const PrimitiveCase& c = GetParam();
    MeshPtr m = PrimitiveMesh(c.name);
    // A closed surface uses every edge once in each direction.
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            const Key from = KeyOf(m->positions[m->indices[i + e]]);
            // The modulo wraps the third edge back to the first corner: e = 2 runs from index i +
            // 2 to index i.
            const Key to = KeyOf(m->positions[m->indices[i + (e + 1) % 3]]);
            ++edges[{from, to}];
        }
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << c.name << ": an edge is used twice the same way";
        // Neighbours with the same winding run along their shared edge in opposite directions. A
        // missing reverse edge therefore means a gap, and a count of two means a flipped or
        // doubled triangle.
        auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << c.name << " has a hole";
    }
    // Convex around the origin: every face looks away from the centre.
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        const Vec3& a = m->positions[m->indices[i]];
        const Vec3& b = m->positions[m->indices[i + 1]];
        const Vec3& d = m->positions[m->indices[i + 2]];
        // The winding test above would accept a mesh whose normals and triangles are both inside
        // out. Comparing the face direction with the triangle's centre catches that, and it works
        // because these solids are convex and centred on the origin.
        EXPECT_GT(Dot(Cross(b - a, d - a), (a + b + d) / 3.0f), 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Solids, PrimitiveTest, ::testing::ValuesIn(kSolids), CaseName);
INSTANTIATE_TEST_SUITE_P(Surfaces, PrimitiveTest, ::testing::ValuesIn(kSurfaces), CaseName);
INSTANTIATE_TEST_SUITE_P(Solids, SolidPrimitiveTest, ::testing::ValuesIn(kSolids), CaseName);

TEST(PrimitiveMeshTest, SurfacesFaceTheirDocumentedWay) {
    for (const Vec3& n : PrimitiveMesh("Plane")->normals)
        EXPECT_EQ(n, Vec3::Up());
    for (const Vec3& n : PrimitiveMesh("Quad")->normals)
        EXPECT_EQ(n, -Vec3::Forward());
}

TEST(PrimitiveMeshTest, IsSharedAndUnknownNamesGiveNull) {
    // Compares pointers: both calls must return the same mesh object, not equal copies.
    EXPECT_EQ(PrimitiveMesh("Box"), PrimitiveMesh("Box"));
    EXPECT_EQ(PrimitiveMesh("Teapot"), nullptr);
    // The lookup is case sensitive. The seven names below are the five solids and two surfaces of
    // the tables.
    EXPECT_EQ(PrimitiveMesh("box"), nullptr);
    EXPECT_EQ(PrimitiveNames().size(), 7u);
}
