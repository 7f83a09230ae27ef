// A boss level's staging: the boss's name on a banner for a moment at the level's start, and the
// screen's edges flashing red whenever the boss takes a hit (with a pulse in the player's hand).
// It watches the boss's meter, so the fight's rules know nothing of it.
#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Entity;
class Image;

class Robot_BossStage : public Component {
  public:
    static void declare(TypeDecl<Robot_BossStage>& d);

    Ref<Entity> boss;
    Ref<Entity> banner;             // shown from the level's start for bannerSeconds
    std::vector<Ref<Image>> edges;  // the screen-edge flash, hidden between hits
    float bannerSeconds = 2.2f;
    float flashSeconds = 0.25f;

    void onStart() override;
    void onUpdate() override;

  private:
    float bannerLeft_ = 0.0f;
    float flashLeft_ = 0.0f;
    float lastFill_ = -1.0f;
    float shownFlash_ = -1.0f;

    void showEdges(float amount);
};

}  // namespace gf
