// Builds two triangles per particle facing the camera, sized by the particle's size.
#include "platform/desktop/ParticleRenderer.h"

#include "platform/desktop/GlApi.h"

#include <cstddef>

#include "host/core/Host.h"
#include "host/render/ParticleSystem.h"
#include "platform/desktop/SceneShaders.h"

namespace gf {

// Turns particles and caller-supplied discs into blended quads through one shader and one vertex
// buffer. init() must succeed with a current GL context before any drawing. draw() gathers active
// particle systems into discs along the camera's axes and hands them to drawDiscs(), which
// expands, uploads and draws the whole list in one call.
bool ParticleRenderer::init(GlslDialect dialect, std::string& error) {
    if (!shader_.init(dialect, shaders::kParticleVertex, shaders::kParticleFragment, error)) {
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::shutdown() {
    // Both objects are created together, so one check covers both, and zeroing them makes a second
    // call harmless.
    if (vao_ != 0) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        vao_ = vbo_ = 0;
    }
    shader_.shutdown();
}

void ParticleRenderer::draw(Host& host, const glm::mat4& viewProj, Quat cameraRotation) {
    particles_.clear();
    Vec3 right = cameraRotation * Vec3(1.0f, 0.0f, 0.0f);
    Vec3 up = cameraRotation * Vec3(0.0f, 1.0f, 0.0f);
    for (ParticleSystem* system : host.componentsOfType<ParticleSystem>()) {
        if (!system->attached() || !system->isActiveAndEnabled()) {
            continue;
        }
        for (const Particle& p : system->particles()) {
            // Disc axes reach from centre to edge, so a particle of size 2 gets axes of length 1.
            float half = p.size * 0.5f;
            particles_.push_back({p.position, right * half, up * half, p.color});
        }
    }
    drawDiscs(particles_, viewProj);
}

void ParticleRenderer::drawDiscs(const std::vector<Disc>& discs, const glm::mat4& viewProj) {
    if (discs.empty()) {
        return;
    }
    vertices_.clear();
    // Two triangles sharing the diagonal from (-1, -1) to (1, 1). The corner also goes into the
    // vertex, giving the shader its place within the disc.
    const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Disc& d : discs) {
        for (const Vec2& c : corners) {
            vertices_.push_back({d.center + d.axisU * c.x + d.axisV * c.y, c, Vec4(d.color)});
        }
    }
    shader_.use();
    shader_.set("uViewProj", viewProj);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, overlapping discs blend instead of cutting each other out by depth.
    glDepthMask(GL_FALSE);
    // The winding depends on the axes the caller passes, so culling could drop discs. It stays off
    // on return.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace gf
