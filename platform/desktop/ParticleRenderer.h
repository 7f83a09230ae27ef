// Soft round discs from one dynamic vertex buffer: particle bursts as camera-facing billboards,
// and the soft shadows that the scene lays under its models.
#pragma once

#include <string>
#include <vector>

#include "host/core/Types.h"
#include "platform/desktop/GlShader.h"

namespace gf {

class Host;

class ParticleRenderer {
  public:
    bool init(GlslDialect dialect, std::string& error);
    void shutdown();
    // A disc spanning center +- axisU and center +- axisV, fading out toward its rim.
    struct Disc {
        Vec3 center;
        Vec3 axisU;
        Vec3 axisV;
        Color color;
    };
    // Both draw over the opaque scene, blended and depth-tested, without writing depth.
    void draw(Host& host, const glm::mat4& viewProj, Quat cameraRotation);
    void drawDiscs(const std::vector<Disc>& discs, const glm::mat4& viewProj);

  private:
    struct Vertex {
        Vec3 position;
        Vec2 corner;
        Vec4 color;
    };
    GlShader shader_;
    unsigned int vao_ = 0;
    unsigned int vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Disc> particles_;
};

}  // namespace gf
