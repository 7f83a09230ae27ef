// The renderers' simple shapes as plain vertex and index lists, built on the CPU so that they can
// be checked without a GPU. Every shape is centred on the origin and fills `size` (x, y, z
// extents).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/core/Types.h"

namespace gf {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane };

class ProceduralMesh {
  public:
    // "box", "sphere", "cylinder", "capsule", "plane"; anything else reads as a box.
    static MeshShape shapeFromName(std::string_view name);
    static MeshData build(MeshShape shape, Vec3 size);

    static MeshData box(Vec3 size);
    static MeshData sphere(Vec3 size, int rings = 16, int segments = 24);
    static MeshData cylinder(Vec3 size, int segments = 24);
    // Round caps keep their shape: the radius comes from x and z, the whole height from y.
    static MeshData capsule(Vec3 size, int capRings = 8, int segments = 24);
    // Flat in the x-z plane, facing up (+y).
    static MeshData plane(Vec3 size);
};

}  // namespace gf
