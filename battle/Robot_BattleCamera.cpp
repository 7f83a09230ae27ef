// Battle camera: the frame of every living fighter (a closed-form fit of a fixed orientation to
// the screen's free part), the ease from the build view onto it, and the follow.
#include "battle/Robot_BattleCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"

namespace gf {

namespace {

constexpr float kBarAllowance = 0.15f;  // the meter's own height above the point it follows
constexpr float kDefaultTop = 1.4f;     // a fighter without a meter canvas
constexpr float kBreadthPerHeight = 0.4f;

float smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void showAll(const std::vector<Ref<Entity>>& list, bool shown) {
    for (const Ref<Entity>& r : list) {
        if (Entity* e = r.get()) {
            e->setActive(shown);
        }
    }
}

// The fit along one screen axis. Points are (along, depth) in camera axes; the frame keeps
// along / depth within [low, high]. Gives the deepest camera depth that holds every point and
// the camera's offset along the axis at a given depth.
struct AxisFit {
    float low, high;
    float a = -std::numeric_limits<float>::infinity();  // max(along - high * depth)
    float b = std::numeric_limits<float>::infinity();   // min(along - low * depth)

    void add(float along, float depth) {
        a = std::max(a, along - high * depth);
        b = std::min(b, along - low * depth);
    }
    float deepest() const { return (b - a) / (high - low); }
    float offsetAt(float cz) const { return 0.5f * (a + high * cz + b + low * cz); }
};

}  // namespace

void Robot_BattleCamera::declare(TypeDecl<Robot_BattleCamera>& d) {
    d.field("pitch", &Robot_BattleCamera::pitch);
    d.field("easeSeconds", &Robot_BattleCamera::easeSeconds);
    d.field("followSeconds", &Robot_BattleCamera::followSeconds);
    d.field("margin", &Robot_BattleCamera::margin);
    d.field("frameTop", &Robot_BattleCamera::frameTop);
    d.field("frameBottom", &Robot_BattleCamera::frameBottom);
    d.field("frameSide", &Robot_BattleCamera::frameSide);
    d.field("closest", &Robot_BattleCamera::closest);
    d.field("buildOnly", &Robot_BattleCamera::buildOnly);
    d.field("battleOnly", &Robot_BattleCamera::battleOnly);
    d.op("Robotframebattle", &Robot_BattleCamera::Robotframebattle);
}

void Robot_BattleCamera::StartOn(Host& host) {
    Camera* camera = Camera::main(host);
    if (camera == nullptr) {
        return;
    }
    if (auto* battle = camera->entity().getComponent<Robot_BattleCamera>()) {
        battle->Robotframebattle();
    }
}

void Robot_BattleCamera::Robotframebattle() {
    if (framing_) {
        return;
    }
    framing_ = true;
    elapsed_ = 0.0f;
    startPosition_ = entity().position();
    startRotation_ = entity().rotation();
    showAll(buildOnly, false);
    showAll(battleOnly, true);
}

Quat Robot_BattleCamera::battleRotation() const {
    return glm::angleAxis(glm::radians(pitch), Vec3(1.0f, 0.0f, 0.0f));
}

// A fighter's parts round its feet, in its own axes.
void Robot_BattleCamera::measure(const Entity& fighter, std::vector<Part>& parts) {
    const Vec3 feet = fighter.position();
    const Quat back = glm::inverse(fighter.rotation());
    parts.clear();
    for (const Renderer* r : fighter.getComponentsInChildren<Renderer>()) {
        parts.push_back({back * (r->entity().position() - feet), r->size * 0.5f});
    }
}

// Measured when a fighter is first framed and kept while it lives: the walk over its parts
// happens once per fighter, not every frame.
void Robot_BattleCamera::keepBodies(std::size_t living) {
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    std::vector<Body> kept;
    kept.reserve(living);
    for (const auto* roster : {&manager->playerbots, &manager->enemybots}) {
        for (const Ref<Entity>& ref : *roster) {
            const Entity* f = ref.get();
            if (f == nullptr || f->destroyRequested()) {
                continue;
            }
            auto known = std::find_if(bodies_.begin(), bodies_.end(),
                                      [f](const Body& b) { return b.fighter == f; });
            Body body;
            if (known != bodies_.end()) {
                body = std::move(*known);
            } else {
                body.fighter = f;
                measure(*f, body.parts);
            }
            kept.push_back(std::move(body));
        }
    }
    bodies_ = std::move(kept);
}

bool Robot_BattleCamera::fighterPoints(std::vector<Vec3>& out) {
    out.clear();
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    if (manager == nullptr) {
        return false;
    }
    std::size_t living = 0;
    bool same = true;
    for (const auto* roster : {&manager->playerbots, &manager->enemybots}) {
        for (const Ref<Entity>& ref : *roster) {
            const Entity* f = ref.get();
            if (f == nullptr || f->destroyRequested()) {
                continue;
            }
            same = same && living < bodies_.size() && bodies_[living].fighter == f;
            ++living;
        }
    }
    if (!same || living != bodies_.size()) {
        keepBodies(living);
    }
    std::size_t index = 0;
    for (const auto* roster : {&manager->playerbots, &manager->enemybots}) {
        for (const Ref<Entity>& ref : *roster) {
            const Entity* f = ref.get();
            if (f == nullptr || f->destroyRequested()) {
                continue;
            }
            const Body& body = bodies_[index++];
            float top = kDefaultTop;
            if (const auto* bots = f->getComponent<Robot_Bots>()) {
                if (const Entity* c = bots->canvasformeter.get()) {
                    if (const auto* canvas = c->getComponent<Canvas>()) {
                        top = canvas->followOffset.y + kBarAllowance;
                    }
                }
            }
            const Vec3 p = f->position();
            // Big kinds are broad as well as tall: the margin grows with the fighter's height.
            const float r = std::max(margin, kBreadthPerHeight * top);
            out.push_back(p + Vec3(-r, 0.0f, 0.0f));
            out.push_back(p + Vec3(r, 0.0f, 0.0f));
            out.push_back(p + Vec3(0.0f, 0.0f, -r));
            out.push_back(p + Vec3(0.0f, 0.0f, r));
            out.push_back(p + Vec3(0.0f, top, 0.0f));
            // The body's own box as it faces now: a wide fighter's shoulders stand out
            // further than its feet.
            const Quat turn = f->rotation();
            Vec3 low(std::numeric_limits<float>::infinity());
            Vec3 high(-std::numeric_limits<float>::infinity());
            for (const Part& part : body.parts) {
                const Vec3 at = turn * part.at;
                low = glm::min(low, at - part.half);
                high = glm::max(high, at + part.half);
            }
            if (body.parts.empty()) {
                continue;
            }
            for (int i = 0; i < 8; ++i) {
                out.push_back(p + Vec3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y,
                                       i & 4 ? high.z : low.z));
            }
        }
    }
    return !out.empty();
}

Vec3 Robot_BattleCamera::framePosition(const std::vector<Vec3>& points, Quat rotation,
                                       float aspect) const {
    const Camera* camera = entity().getComponent<Camera>();
    const float fov = std::clamp(camera != nullptr ? camera->fieldOfView : 60.0f, 1.0f, 170.0f);
    const float t = std::tan(glm::radians(fov) * 0.5f);
    const Vec3 right = rotation * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    // Screen fractions to slopes: x / depth and y / depth at the free part's edges.
    AxisFit across{(-1.0f + 2.0f * frameSide) * t * aspect, (1.0f - 2.0f * frameSide) * t * aspect};
    AxisFit height{(-1.0f + 2.0f * frameBottom) * t, (1.0f - 2.0f * frameTop) * t};
    float nearest = std::numeric_limits<float>::infinity();
    for (const Vec3& p : points) {
        const float z = glm::dot(p, forward);
        across.add(glm::dot(p, right), z);
        height.add(glm::dot(p, up), z);
        nearest = std::min(nearest, z);
    }
    const float cz = std::min({across.deepest(), height.deepest(), nearest - closest});
    return right * across.offsetAt(cz) + up * height.offsetAt(cz) + forward * cz;
}

void Robot_BattleCamera::onUpdate() {
    if (!framing_) {
        return;
    }
    if (!fighterPoints(points_)) {
        return;  // nobody left: the camera stays where the last frame put it
    }
    const Vec2 screen = host().screenSize();
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    const Quat rotation = battleRotation();
    const Vec3 goal = framePosition(points_, rotation, aspect);
    const float dt = host().deltaTime();
    elapsed_ += dt;
    if (elapsed_ < easeSeconds) {
        const float w = smoothstep(elapsed_ / easeSeconds);
        entity().setPosition(glm::mix(startPosition_, goal, w));
        entity().setRotation(glm::slerp(startRotation_, rotation, w));
        return;
    }
    const float follow = followSeconds > 0.0f ? 1.0f - std::exp(-dt / followSeconds) : 1.0f;
    entity().setPosition(glm::mix(entity().position(), goal, follow));
    entity().setRotation(rotation);
}

}  // namespace gf
