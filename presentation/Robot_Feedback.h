// What a fighter shows when something happens to it: a white flash and a knock-back of its
// model when it is hit, its health meter draining to the new value, and a pop-in (a short
// scale-up with a little overshoot) when a merge makes it. Added to a fighter by the game code
// the first time one is needed; it sleeps (disabled) while nothing plays. Everything runs on the
// frame clock, so a paused level freezes it and every run shows the same frames.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Entity;
class Host;
class Image;
class Renderer;

class Robot_Feedback : public Component {
  public:
    static constexpr float kFlashSeconds = 0.16f;
    static constexpr float kMeterSeconds = 0.35f;
    static constexpr float kPopSeconds = 0.28f;

    static void declare(TypeDecl<Robot_Feedback>& d);

    // The fighter's feedback component, added on first use.
    static Robot_Feedback& of(Entity& fighter);

    // A hit from `from`: flash, knock the model back, drain `meter` from `before` to its fill.
    void hit(Vec3 from, Image* meter, float before);
    // What the player sees of a hit `attacker` dealt `victim`: the hit above, or sparks in the
    // victim's colour where it stood when the hit kills it.
    static void showHit(Entity& attacker, Entity& victim, Image* meter, float before);
    void popIn();

    // A burst of `color` sparks at `at`, gone (with its entity) after its lifetime.
    // Sparks flying from `at`; `strength` above 1 makes more of them, faster and longer lived (a
    // fall: kFallBurst).
    static void burstAt(Host& host, Vec3 at, Color color, float strength = 1.0f);
    static constexpr float kFallBurst = 1.8f;
    static constexpr float kMergeBurst = 1.4f;

    bool flashing() const { return flash_ > 0.0f; }
    float flashAmount() const;  // 1 at the hit, 0 once over

    void onUpdate() override;

  private:
    struct Tint {
        // The renderer while its handle still finds it in its table (the generation says whether
        // it is gone): read on every frame of a flash, without a type check each time.
        Renderer* renderer = nullptr;
        const ObjectTable* table = nullptr;
        Handle handle{};
        Color color;
        bool dyed = false;  // a dye sets the hue, so it turns white with the colour
        Color dye;
        // The renderer's own colours, looked up by name once per material instance.
        Color* colorSlot = nullptr;
        Color* dyeSlot = nullptr;
        std::uint64_t epoch = 0;
    };
    Entity* model() const;  // the model child (child 0), or the fighter itself
    void collectTints();
    static Renderer* live(const Tint& t);
    void applyFlash();
    void applyKnock();
    void applyPop();
    void applyMeter();
    void sleepWhenDone();

    std::vector<Tint> tints_;  // every renderer's own colour, taken before the first flash
    float flash_ = 0.0f;       // seconds of flash left
    // What the renderers and the model show now, so that only a change is written.
    float shownFlash_ = 0.0f;
    Vec3 shownKnock_{0.0f};
    float shownPop_ = 1.0f;
    Vec3 knockDir_{0.0f};
    Vec3 modelHome_{0.0f};
    bool homeKnown_ = false;
    float pop_ = 0.0f;  // seconds of pop-in left
    Vec3 modelScale_{1.0f};
    bool expire_ = false;  // a spark burst's own entity: goes once its sparks are gone
    Ref<Image> meter_;
    Ref<Entity> trail_;  // the drained part of the meter, shrinking to the new fill
    float trailFrom_ = 0.0f;
    float trailEdge_ = 0.0f;  // where the trail's moving edge stands now
    float meterLeft_ = 0.0f;
};

}  // namespace gf
