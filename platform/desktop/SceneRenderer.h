// The 3D pass: clears to the main camera's background, draws a ground plane, every active
// renderer's shape in its drawn material ("_Color", tinted by "_DyeColor"), one directional
// light, then the particle bursts. Meshes are built once per shape and size and kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/core/Types.h"
#include "platform/desktop/GlMesh.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/ParticleRenderer.h"

namespace gf {

class Host;
class Renderer;
class Camera;

// The look of the scene; one place to tune it.
struct SceneLook {
    Vec3 towardLight = glm::normalize(Vec3(-0.45f, 1.0f, -0.55f));
    Vec3 skyAmbient{0.44f, 0.46f, 0.50f};
    Vec3 groundAmbient{0.24f, 0.22f, 0.21f};
    Color groundColor{0.42f, 0.50f, 0.40f, 1.0f};
    float groundY = -0.02f;  // highest ground: just under a board standing at y = 0
    float groundExtent = 400.0f;
    Color shadowColor{0.05f, 0.06f, 0.10f, 0.42f};
    float fogStart = 30.0f;
    float fogEnd = 90.0f;

    // Sun and sky add up to one on a surface that faces up: a tile shows its material's colour
    // as it is, whatever the hour of this little world.
    Vec3 lightColor() const { return (Vec3(1.0f) - skyAmbient) / towardLight.y; }
};

class SceneRenderer {
  public:
    bool init(GlslDialect dialect, std::string& error);
    void shutdown();
    void draw(Host& host, Vec2 drawableSize);

    const SceneLook& look() const { return look_; }
    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t lastDrawCount() const { return lastDraws_; }

  private:
    struct DrawItem {
        const GlMesh* mesh;
        glm::mat4 model;
        Color color;
        bool unlit;
        float depth;  // distance from the camera, for sorting see-through shapes
    };
    const GlMesh& meshFor(const std::string& shape, Vec3 size);
    void collect(Host& host, const Camera& camera);
    // A soft shadow under every model (skinned renderer) on the highest flat surface below it.
    void collectShadows();
    void drawItem(const DrawItem& item);

    SceneLook look_;
    GlShader lit_;
    ParticleRenderer particles_;
    GlMesh ground_;
    std::map<std::tuple<int, float, float, float>, GlMesh> meshes_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> seeThrough_;
    struct Surface {
        glm::mat4 toLocal;  // world to the surface's own space
        Vec2 half;          // its half extents in x and z
        float top;          // world height of its upper face
    };
    std::vector<Surface> surfaces_;
    std::vector<std::pair<glm::mat4, Vec3>> casters_;  // world matrix and size of each model
    std::vector<ParticleRenderer::Disc> shadows_;
    std::size_t lastDraws_ = 0;
    float lowest_ = 0.0f;  // bottom of the lowest shape this frame
};

}  // namespace gf
