// Particle bursts as camera-facing billboards: one dynamic vertex buffer refilled every frame
// with the particles of every active particle system.
#pragma once

#include <string>
#include <vector>

#include "host/Types.h"
#include "platform/desktop/GlShader.h"

namespace gf {

class Host;

class ParticleRenderer {
  public:
    bool init(GlslDialect dialect, std::string& error);
    void shutdown();
    // Draws over the opaque scene, depth-tested, without writing depth.
    void draw(Host& host, const glm::mat4& viewProj, Quat cameraRotation);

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
};

}  // namespace gf
