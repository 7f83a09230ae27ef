// Builds the simple shapes. Round shapes are surfaces of revolution around y made from a profile
// (radius and height per ring), so that sphere, cylinder and capsule share one triangulation.
#include "platform/desktop/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace gf {

namespace {

constexpr float kPi = 3.14159265358979f;

// Degenerate sizes (a flat sphere) still give finite normals.
float nonZero(float v) {
    return std::max(v, 1e-6f);
}

// One ring of a surface of revolution: its radius factor, height and profile normal (radial, y).
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

void appendQuad(MeshData& mesh, Vec3 normal, Vec3 u, Vec3 v, Vec3 half) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vec3 corners[4] = {normal - u - v, normal + u - v, normal + u + v, normal - u + v};
    for (const Vec3& c : corners) {
        mesh.vertices.push_back({c * half, normal});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(base + i);
    }
}

// Rings from top to bottom, revolved with `segments` slices; `radii` scales x and z (an elliptic
// section when they differ), normals follow the scaled surface.
void appendRevolved(MeshData& mesh, const std::vector<ProfilePoint>& profile, Vec2 radii,
                    int segments) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(phi);
            float sn = std::sin(phi);
            Vec3 position{p.radius * radii.x * c, p.y, p.radius * radii.y * sn};
            Vec3 normal{p.normalRadial * c / nonZero(radii.x), p.normalY,
                        p.normalRadial * sn / nonZero(radii.y)};
            mesh.vertices.push_back({position, glm::normalize(normal)});
        }
    }
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t top = base + r * columns + s;
            std::uint32_t bottom = top + columns;
            mesh.indices.insert(mesh.indices.end(),
                                {top, top + 1, bottom, bottom, top + 1, bottom + 1});
        }
    }
}

void appendDisc(MeshData& mesh, float y, bool up, Vec2 radii, int segments) {
    auto center = static_cast<std::uint32_t>(mesh.vertices.size());
    Vec3 normal{0.0f, up ? 1.0f : -1.0f, 0.0f};
    mesh.vertices.push_back({Vec3{0.0f, y, 0.0f}, normal});
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        mesh.vertices.push_back(
            {Vec3{radii.x * std::cos(phi), y, radii.y * std::sin(phi)}, normal});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = center + 1 + s;
        if (up) {
            mesh.indices.insert(mesh.indices.end(), {center, a + 1, a});
        } else {
            mesh.indices.insert(mesh.indices.end(), {center, a, a + 1});
        }
    }
}

// A quarter circle of rings from the pole (t = 0) to the equator (t = 1) or back.
void appendCapProfile(std::vector<ProfilePoint>& out, float centerY, float radiusY, int rings,
                      bool top) {
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float theta = top ? t * 0.5f * kPi : 0.5f * kPi + t * 0.5f * kPi;  // from +y downward
        float radial = i == (top ? 0 : rings) ? 0.0f : std::sin(theta);    // exact poles
        float vertical = std::cos(theta);
        out.push_back({radial, centerY + vertical * radiusY, radial, vertical / nonZero(radiusY)});
    }
}

}  // namespace

MeshShape ProceduralMesh::shapeFromName(std::string_view name) {
    if (name == "sphere") {
        return MeshShape::Sphere;
    }
    if (name == "cylinder") {
        return MeshShape::Cylinder;
    }
    if (name == "capsule") {
        return MeshShape::Capsule;
    }
    if (name == "plane") {
        return MeshShape::Plane;
    }
    return MeshShape::Box;
}

MeshData ProceduralMesh::build(MeshShape shape, Vec3 size) {
    switch (shape) {
        case MeshShape::Sphere:
            return sphere(size);
        case MeshShape::Cylinder:
            return cylinder(size);
        case MeshShape::Capsule:
            return capsule(size);
        case MeshShape::Plane:
            return plane(size);
        case MeshShape::Box:
            break;
    }
    return box(size);
}

MeshData ProceduralMesh::box(Vec3 size) {
    MeshData mesh;
    Vec3 half = size * 0.5f;
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    appendQuad(mesh, x, y, z, half);
    appendQuad(mesh, -x, z, y, half);
    appendQuad(mesh, y, z, x, half);
    appendQuad(mesh, -y, x, z, half);
    appendQuad(mesh, z, x, y, half);
    appendQuad(mesh, -z, y, x, half);
    return mesh;
}

MeshData ProceduralMesh::sphere(Vec3 size, int rings, int segments) {
    MeshData mesh;
    Vec3 half = size * 0.5f;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        float radial = (i == 0 || i == rings) ? 0.0f : std::sin(theta);  // exact poles
        float vertical = std::cos(theta);
        // Normal of the ellipsoid: the unit normal divided by the half extents, y part here.
        profile.push_back({radial, vertical * half.y, radial, vertical / nonZero(half.y)});
    }
    appendRevolved(mesh, profile, Vec2{half.x, half.z}, segments);
    return mesh;
}

MeshData ProceduralMesh::cylinder(Vec3 size, int segments) {
    MeshData mesh;
    Vec3 half = size * 0.5f;
    Vec2 radii{half.x, half.z};
    appendRevolved(mesh, {{1.0f, half.y, 1.0f, 0.0f}, {1.0f, -half.y, 1.0f, 0.0f}}, radii,
                   segments);
    appendDisc(mesh, half.y, true, radii, segments);
    appendDisc(mesh, -half.y, false, radii, segments);
    return mesh;
}

MeshData ProceduralMesh::capsule(Vec3 size, int capRings, int segments) {
    MeshData mesh;
    Vec3 half = size * 0.5f;
    // A capsule lower than it is wide keeps its height: the caps flatten instead.
    float capRadius = std::min({half.x, half.z, half.y});
    float straight = std::max(half.y - capRadius, 0.0f);  // half length of the straight part
    std::vector<ProfilePoint> profile;
    appendCapProfile(profile, straight, capRadius, capRings, true);
    appendCapProfile(profile, -straight, capRadius, capRings, false);
    appendRevolved(mesh, profile, Vec2{half.x, half.z}, segments);
    return mesh;
}

MeshData ProceduralMesh::plane(Vec3 size) {
    // Split into cells of about four units, so that light and fog worked out per vertex still
    // follow a large floor closely.
    auto cellsFor = [](float extent) {
        return std::clamp(static_cast<int>(std::ceil(extent / 4.0f)), 1, 64);
    };
    int nx = cellsFor(size.x);
    int nz = cellsFor(size.z);
    MeshData mesh;
    for (int z = 0; z <= nz; ++z) {
        for (int x = 0; x <= nx; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(nx) - 0.5f;
            float v = static_cast<float>(z) / static_cast<float>(nz) - 0.5f;
            mesh.vertices.push_back({Vec3{u * size.x, 0.0f, v * size.z}, Vec3{0, 1, 0}});
        }
    }
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(nz); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(nx); ++x) {
            std::uint32_t a = z * row + x;
            mesh.indices.insert(mesh.indices.end(),
                                {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    }
    return mesh;
}

}  // namespace gf
