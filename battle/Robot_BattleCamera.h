// The battle's view: from the attack on, the main camera leaves the build view and eases onto a
// frame of every living fighter, and keeps it framed as the fight moves and shrinks. The board's
// slab gives way to the arena floor at the same moment. Everything it frames by is scene data;
// it moves on the frame clock only, so a run of the same frames gives the same pictures.
#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Entity;

class Robot_BattleCamera : public Component {
  public:
    static void declare(TypeDecl<Robot_BattleCamera>& d);

    float pitch = 62.0f;         // degrees down from level: steeper than the build view
    float easeSeconds = 0.5f;    // the move from the build view onto the fight
    float followSeconds = 0.2f;  // time constant of the follow once framed
    float margin = 0.6f;         // world units kept round each fighter's feet
    // Fractions of the screen kept free of fighters: the labels and the live strength bar at
    // the top, the edges of a phone's screen at the sides and the bottom.
    float frameTop = 0.2f;
    float frameBottom = 0.08f;
    float frameSide = 0.08f;
    float closest = 6.0f;                 // never nearer the nearest fighter than this, in depth
    std::vector<Ref<Entity>> buildOnly;   // shown in the build phase only (the board's slab)
    std::vector<Ref<Entity>> battleOnly;  // shown from the attack on (the arena floor)

    void onUpdate() override;

    // The attack: the camera of the running scene's main camera starts framing the fight.
    static void StartOn(Host& host);
    void Robotframebattle();  // bindable: the same, for this camera

    bool framing() const { return framing_; }
    // The pose that frames `points` (world) at `aspect` for a camera turned `rotation`.
    Vec3 framePosition(const std::vector<Vec3>& points, Quat rotation, float aspect) const;

  private:
    bool framing_ = false;
    float elapsed_ = 0.0f;
    Vec3 startPosition_{0.0f};
    Quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Vec3> points_;  // kept between frames: no allocation per frame
    // A fighter's body, measured once from its parts: each part's centre in the fighter's own
    // axes (it swings round the feet as the fighter turns) and its half size (a part's box
    // keeps its size when the fighter turns).
    struct Part {
        Vec3 at{0.0f};
        Vec3 half{0.0f};
    };
    struct Body {
        const Entity* fighter = nullptr;
        std::vector<Part> parts;
    };
    std::vector<Body> bodies_;  // the living fighters', in roster order

    void keepBodies(std::size_t living);
    static void measure(const Entity& fighter, std::vector<Part>& parts);

    Quat battleRotation() const;
    bool fighterPoints(std::vector<Vec3>& out);
};

}  // namespace gf
