// A fighter: joins its roster and settles onto its tile on its first frame, then, once the attack
// command comes, walks straight at the nearest opponent (its navigation agent may bend the walk
// round other fighters), hits it every `power` seconds and dies when its own health meter is
// empty.
#pragma once

#include <optional>

#include "battle/RunEvent.h"
#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/Sequence.h"
#include "host/core/TypeRegistry.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/RaycastHit.h"
#include "host/render/Animator.h"
#include "host/ui/Image.h"

namespace gf {

class Robot_Bots : public Component {
  public:
    static void declare(TypeDecl<Robot_Bots>& d);

    // What a hit takes off the meter, and the meter that counts as empty: ten float steps of 0.1
    // leave about 1e-7 of a full meter, which is an empty meter, not a fighter that needs an
    // eleventh hit. The combat model counts hits by the same rule.
    static constexpr float kHitDamage = 0.1f;
    static constexpr float kEmptyMeter = 1e-4f;

    // Told on a fighter's first frame once it stands on the tile below it: the board marks the
    // tile as taken by it.
    static RunEvent<Entity& /*fighter*/, Entity& /*tile*/> settled;
    // Told for every hit a fighter lands, after the victim's meter took it (the victim may be
    // dying): what the player sees of it. The meter is none for a victim without one.
    static RunEvent<Entity& /*attacker*/, Entity& /*victim*/, Image* /*meter*/, float /*before*/>
        hitLanded;

    Ref<Animator> animator;  // on child 0 of child 0
    // The first fighter created; nothing reads it.
    static ClassSlot<Robot_Bots> instance;
    bool move = false;          // walking to the target
    Ref<Entity> presenttarget;  // none once the target has been destroyed
    Ref<NavMeshAgent> navMesh;

  private:
    std::optional<RaycastHit> downn;

  public:
    float distance = 0.0f;
    Ref<Entity> canvasformeter;
    Ref<Image> meter;  // fill amount is the remaining health, colour the side

  private:
    std::optional<RaycastHit> frompresent;  // the first frame's downward ray

    // The direction and the rotation the last walking turn gave (see faceTowards).
    static constexpr float kTurnMinimum = 1e-6f;  // lookAt's own: closer targets turn nothing
    bool facingKnown_ = false;
    Vec3 facing_{0.0f};
    Quat faced_{1.0f, 0.0f, 0.0f, 0.0f};

  public:
    float power = 0.0f;  // seconds between two hits

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void Robotstartkilling();
    void Robotfightstarter();
    void Robotattack();
    void Robotmeterchange();

  private:
    Sequence attackcall();
    void settleOnTile();
    // One frame's step towards `target`, which the crowd never steers round.
    void walkTo(Vec3 next, Entity& target);
    // lookAt(to), skipped when it would change nothing; gives the distance left to `to`.
    float faceTowards(Vec3 to);
    void setAnimatorBool(const char* name, bool value);
};

}  // namespace gf
