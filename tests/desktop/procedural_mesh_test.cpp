// The renderer's shapes: they fill the size they are given, face outward (back-face culling would
// hide them otherwise) and carry unit normals.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/desktop/ProceduralMesh.h"

namespace gf {
namespace {

// Builds one mesh per listed shape and size and checks the returned vertices and indices directly,
// with no rendering involved. Each ShapeCase goes from the instantiation list at the bottom
// through GetParam() into the one parameterised test, which measures the bounding box first and
// then walks the triangles. The lookup from name to shape has its own test.
struct ShapeCase {
    const char* name;
    Vec3 size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ShapeCase's namespace.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name << " " << c.size.x << "x" << c.size.y << "x" << c.size.z;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, FillsItsSizeFacesOutwardWithUnitNormals) {
    const ShapeCase& c = GetParam();
    MeshData mesh = ProceduralMesh::build(ProceduralMesh::shapeFromName(c.name), c.size);
    ASSERT_FALSE(mesh.vertices.empty());
    // The triangle loop reads i + 1 and i + 2, so a partial triangle has to stop the test here.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    // Starts inside out, so the first vertex replaces both corners.
    Vec3 low{1e9f}, high{-1e9f};
    for (const MeshVertex& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    Vec3 extent = high - low;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(extent[axis], c.size[axis], 1e-3f) << "axis " << axis;
        // The sum is twice the centre, so 1e-3 allows an offset of 0.0005.
        EXPECT_NEAR(low[axis] + high[axis], 0.0f, 1e-3f) << "centred on axis " << axis;
    }

    int inward = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) < 1e-7f) {
            continue;  // a sliver at a pole has no direction of its own
        }
        // Only the sign matters, so the summed normals need no scaling; a perpendicular face (0)
        // counts as inward too.
        if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) {
            ++inward;
        }
    }
    EXPECT_EQ(inward, 0) << "triangles wound against their normals";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(ShapeCase{"box", {1, 1, 1}}, ShapeCase{"box", {2, 0.5f, 3}},
                      ShapeCase{"sphere", {1, 1, 1}}, ShapeCase{"sphere", {2, 1, 0.5f}},
                      ShapeCase{"cylinder", {1, 2, 1}}, ShapeCase{"capsule", {1, 2, 1}},
                      ShapeCase{"capsule", {0.6f, 1.6f, 0.4f}},
                      ShapeCase{"capsule", {1, 0.5f, 1}},  // shorter than wide: a squashed ball
                      ShapeCase{"plane", {10, 0, 10}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
        // Names repeat but test names must be unique, hence the index: box0, box1, sphere2.
        return std::string(info.param.name) + std::to_string(info.index);
    });

TEST(ProceduralMeshTest, UnknownShapeNamesDrawAsBoxes) {
    EXPECT_EQ(ProceduralMesh::shapeFromName("teapot"), MeshShape::Box);
    EXPECT_EQ(ProceduralMesh::shapeFromName(""), MeshShape::Box);
    EXPECT_EQ(ProceduralMesh::shapeFromName("capsule"), MeshShape::Capsule);
}

}  // namespace
}  // namespace gf
