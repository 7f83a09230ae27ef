// Draws the scene through the main camera. The scene is left-handed (the camera's view matrix
// flips z), so front faces arrive clockwise on screen.
#include "platform/desktop/SceneRenderer.h"

#include "platform/desktop/GlApi.h"

#include <algorithm>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/render/SkinnedMeshRenderer.h"
#include "host/scene/Material.h"
#include "platform/desktop/SceneShaders.h"

namespace gf {

namespace {

const Color kNoCameraColor{0.12f, 0.14f, 0.18f, 1.0f};

float luminance(Vec3 c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// The team dye paints the model in its colour while keeping the material's light and dark parts
// apart: the dye's hue at the base colour's brightness (as far as the hue allows). A dye equal
// to the base changes nothing.
Color dyed(Color base, Color dye) {
    float dyeLight = luminance(Vec3(dye));
    if (dyeLight < 1e-4f) {
        return Color(Vec3(dye), base.a * dye.a);
    }
    Vec3 rgb = Vec3(dye) * (luminance(Vec3(base)) / dyeLight);
    float top = std::max({rgb.r, rgb.g, rgb.b});
    if (top > 1.0f) {
        rgb /= top;  // brighter than the hue allows: keep the hue
    }
    return Color(rgb, base.a * dye.a);
}

}  // namespace

bool SceneRenderer::init(GlslDialect dialect, std::string& error) {
    if (!lit_.init(dialect, shaders::kLitVertex, shaders::kLitFragment, error)) {
        return false;
    }
    if (!particles_.init(dialect, error)) {
        return false;
    }
    ground_.init(ProceduralMesh::plane(Vec3(look_.groundExtent, 0.0f, look_.groundExtent)));
    return true;
}

void SceneRenderer::shutdown() {
    for (auto& [key, mesh] : meshes_) {
        mesh.shutdown();
    }
    meshes_.clear();
    ground_.shutdown();
    particles_.shutdown();
    lit_.shutdown();
}

const GlMesh& SceneRenderer::meshFor(const std::string& shape, Vec3 size) {
    MeshShape kind = ProceduralMesh::shapeFromName(shape);
    auto key = std::make_tuple(static_cast<int>(kind), size.x, size.y, size.z);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) {
        it = meshes_.emplace(key, GlMesh{}).first;
        it->second.init(ProceduralMesh::build(kind, size));
    }
    return it->second;
}

void SceneRenderer::collect(Host& host, const Camera& camera) {
    opaque_.clear();
    seeThrough_.clear();
    surfaces_.clear();
    casters_.clear();
    lowest_ = look_.groundY;
    Vec3 eye = camera.entity().position();
    for (Renderer* r : host.componentsOfType<Renderer>()) {
        // Only what is active: hidden entities (a board put away for the battle) do not draw.
        if (!r->attached() || !r->isActiveAndEnabled()) {
            continue;
        }
        const Material* m = r->drawnMaterial();
        Color color = r->color("_Color");
        if (m != nullptr && m->hasColor("_DyeColor")) {
            color = dyed(color, m->color("_DyeColor"));
        }
        Entity& e = r->entity();
        glm::mat4 world = e.worldMatrix();
        float halfHeight =
            r->shape == "plane" ? 0.0f : 0.5f * r->size.y * glm::length(Vec3(world[1]));
        lowest_ = std::min(lowest_, e.position().y - halfHeight);
        // Thin boxes and planes are floors that shadows fall on; skinned models cast them.
        bool flat = r->shape == "plane" ||
                    (r->shape == "box" && r->size.y < 0.25f * std::min(r->size.x, r->size.z));
        if (flat) {
            surfaces_.push_back({glm::inverse(world), Vec2(r->size.x, r->size.z) * 0.5f,
                                 e.position().y + halfHeight});
        }
        if (objectCast<SkinnedMeshRenderer>(r) != nullptr) {
            casters_.emplace_back(world, r->size);
        }
        DrawItem item{&meshFor(r->shape, r->size), e.worldMatrix(), color,
                      m != nullptr && m->shading == "unlit", glm::length(e.position() - eye)};
        (color.a < 0.999f ? seeThrough_ : opaque_).push_back(item);
    }
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    // Near to far: the depth test then skips shading what is hidden, which is most of the cost
    // on a software renderer.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
}

void SceneRenderer::collectShadows() {
    shadows_.clear();
    for (const auto& [world, size] : casters_) {
        Vec3 at = Vec3(world[3]);
        float floor = -1e9f;
        for (const Surface& s : surfaces_) {
            Vec3 local = Vec3(s.toLocal * glm::vec4(at, 1.0f));
            if (std::abs(local.x) <= s.half.x && std::abs(local.z) <= s.half.y && s.top <= at.y &&
                s.top > floor) {
                floor = s.top;
            }
        }
        if (floor < -1e8f) {
            continue;  // nothing below to fall on
        }
        // Wider models cast wider shadows; a lifted one keeps its shadow on the floor, which
        // shows where it would land.
        float radius = 0.75f * std::max(size.x * glm::length(Vec3(world[0])),
                                        size.z * glm::length(Vec3(world[2])));
        shadows_.push_back({Vec3(at.x, floor + 0.002f, at.z), Vec3(radius, 0.0f, 0.0f),
                            Vec3(0.0f, 0.0f, radius), look_.shadowColor});
    }
}

void SceneRenderer::drawItem(const DrawItem& item) {
    lit_.set("uModel", item.model);
    lit_.set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    lit_.set("uColor", item.color);
    lit_.set("uUnlit", item.unlit ? 1.0f : 0.0f);
    item.mesh->draw();
}

void SceneRenderer::draw(Host& host, Vec2 drawableSize) {
    Camera* camera = Camera::main(host);
    Color background = camera != nullptr ? camera->backgroundColor : kNoCameraColor;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastDraws_ = 0;
    if (camera == nullptr) {
        return;
    }
    glm::mat4 viewProj = camera->projectionMatrix(drawableSize) * camera->viewMatrix();
    Vec3 eye = camera->entity().position();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    lit_.use();
    lit_.set("uViewProj", viewProj);
    lit_.set("uLightDir", look_.towardLight);
    lit_.set("uLightColor", look_.lightColor());
    lit_.set("uSkyAmbient", look_.skyAmbient);
    lit_.set("uGroundAmbient", look_.groundAmbient);
    lit_.set("uCameraPos", eye);
    lit_.set("uFogColor", Vec3(background));
    lit_.set("uFogRange", Vec2(look_.fogStart, look_.fogEnd));

    collect(host, *camera);
    // The ground lies under everything drawn, so a scene's own floor stays on top of it.
    float groundY = std::min(look_.groundY, lowest_ - 0.03f);
    glm::mat4 groundModel = glm::translate(glm::mat4(1.0f), Vec3(eye.x, groundY, eye.z));
    for (const DrawItem& item : opaque_) {
        drawItem(item);
    }
    drawItem(DrawItem{&ground_, groundModel, look_.groundColor, false, 0.0f});  // farthest
    if (!seeThrough_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : seeThrough_) {
            drawItem(item);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    lastDraws_ = opaque_.size() + seeThrough_.size();

    collectShadows();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);  // on the floor's face without fighting it for depth
    particles_.drawDiscs(shadows_, viewProj);
    glDisable(GL_POLYGON_OFFSET_FILL);

    particles_.draw(host, viewProj, camera->entity().rotation());
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

}  // namespace gf
