// Hit flash, knock-back, draining meter, merge pop-in and spark bursts, on the frame clock.
#include "presentation/Robot_Feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/ObjectTable.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace gf {

namespace {

// Drives short effects on a fighter from countdown timers. hit() and popIn() set the timers, draw
// the first state at once and enable the component; onUpdate() counts down, redraws, and disables
// the component when all timers are out. Each apply step computes its value from a timer and a
// recorded base (colour, position, scale), so repeated hits do not add up. On an entity of its
// own, with expire_ set, the component instead waits for a spark burst to end and destroys that
// entity.
constexpr float kFlashWhite = 0.8f;  // how far toward white a hit turns the fighter
constexpr float kKnockDistance = 0.22f;
constexpr float kPopStartScale = 0.35f;
const Color kTrailColor{1.0f, 0.93f, 0.55f, 0.95f};
// Made once: a flash writes these on every renderer of the fighter.
const std::string kColorName = "_Color";
const std::string kDyeName = "_DyeColor";

Color mix(Color a, Color b, float t) {
    return a + (b - a) * t;
}

// Ease out with a small overshoot past 1 before settling: reads as a pop.
float easeOutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    // Starts at 0 and ends at 1: u = -1 gives 1 - 2.70158 + 1.70158 = 0. Half way, u = -0.5 gives
    // about 1.09, already past full.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace

void Robot_Feedback::declare(TypeDecl<Robot_Feedback>&) {}

Robot_Feedback& Robot_Feedback::of(Entity& fighter) {
    if (auto* existing = fighter.getComponent<Robot_Feedback>()) {
        // sleepWhenDone() may have disabled it, and a disabled component would not count its
        // timers down.
        existing->setEnabled(true);
        return *existing;
    }
    return fighter.addComponent<Robot_Feedback>();
}

Entity* Robot_Feedback::model() const {
    return entity().childCount() > 0 ? entity().child(0) : &entity();
}

void Robot_Feedback::hit(Vec3 from, Image* meter, float before) {
    if (tints_.empty()) {
        collectTints();
    }
    Entity* m = model();
    // The rest pose is taken once, before anything here moves the model. Taking it again during a
    // knock or pop would make the displaced pose the new home. A fighter without a child has no
    // separate model, so it is neither knocked nor scaled.
    if (!homeKnown_ && m != &entity()) {
        modelHome_ = m->localPosition();
        modelScale_ = m->localScale();
        homeKnown_ = true;
    }
    Vec3 away = entity().position() - from;
    away.y = 0.0f;
    // An attacker on the same spot leaves no direction to normalize, so the model stays put rather
    // than getting a NaN position.
    knockDir_ = glm::length(away) > 1e-4f ? glm::normalize(away) : Vec3(0.0f);
    flash_ = kFlashSeconds;

    if (meter != nullptr && before > meter->fillAmount()) {
        // A hit while the last one still drains starts from where the trail stands now.
        const bool draining = meterLeft_ > 0.0f && trail_;
        // If the edge has slid to 0.7 when a hit lands with `before` at 0.6, the new drain starts
        // at 0.7, so the trail does not jump.
        trailFrom_ = draining ? std::max(trailEdge_, before) : before;
        trailEdge_ = trailFrom_;
        meter_ = meter;
        meterLeft_ = kMeterSeconds;
        if (!trail_) {
            Entity& trail = host().createEntity("MeterTrail", &meter->entity());
            auto& rect = trail.addComponent<RectTransform>();
            rect.pivot = Vec2(0.0f);
            rect.sizeDelta = Vec2(0.0f);
            trail.addComponent<Image>().color = kTrailColor;
            trail_ = trail;
        }
        trail_->setActive(true);
    }
    // Shown in the frame of the hit already: hits land after the frame's updates.
    applyFlash();
    applyKnock();
    applyMeter();
    setEnabled(true);
}

void Robot_Feedback::showHit(Entity& attacker, Entity& victim, Image* meter, float before) {
    // A victim already marked for destruction cannot carry the effect, so the sparks get an entity
    // of their own that outlives it.
    if (!victim.destroyRequested()) {
        of(victim).hit(attacker.position(), meter, before);
        return;
    }
    const Color color = meter != nullptr ? meter->color : Color(1.0f);
    burstAt(victim.host(), victim.position() + Vec3(0.0f, 0.5f, 0.0f), color, kFallBurst);
}

void Robot_Feedback::popIn() {
    Entity* m = model();
    if (!homeKnown_ && m != &entity()) {
        modelHome_ = m->localPosition();
        modelScale_ = m->localScale();
        homeKnown_ = true;
    }
    pop_ = kPopSeconds;
    applyPop();
    setEnabled(true);
}

void Robot_Feedback::burstAt(Host& host, Vec3 at, Color color, float strength) {
    Entity& e = host.createEntity("Sparks");
    e.setPosition(at);
    auto& sparks = e.addComponent<ParticleSystem>();
    // The root spreads strength over the values: the count grows in step with it, while speed,
    // lifetime and size grow by its root. Strength 1.8 gives k of about 1.34, so 47 sparks at
    // speed 3.76.
    const float k = std::sqrt(std::clamp(strength, 0.25f, 4.0f));
    sparks.count = static_cast<int>(std::lround(26.0f * k * k));
    sparks.speed = 2.8f * k;
    sparks.lifetime = 0.45f * k;
    sparks.size = 0.13f * k;
    sparks.startColor = Color(color.r, color.g, color.b, 1.0f);
    sparks.endColor = Color(color.r, color.g, color.b, 0.0f);
    sparks.play();
    // Set after play(), since onUpdate() destroys the entity as soon as it finds the particles not
    // playing.
    e.addComponent<Robot_Feedback>().expire_ = true;
}

float Robot_Feedback::flashAmount() const {
    return std::clamp(flash_ / kFlashSeconds, 0.0f, 1.0f);
}

void Robot_Feedback::onUpdate() {
    if (expire_) {
        const auto* sparks = entity().getComponent<ParticleSystem>();
        if (sparks == nullptr || !sparks->isPlaying()) {
            host().destroy(entity());
        }
        return;
    }
    const float dt = host().deltaTime();
    // Stopping at exactly 0 lets the apply steps below write the resting state. They must run
    // before sleepWhenDone(), as no update follows it to finish the job.
    flash_ = std::max(flash_ - dt, 0.0f);
    pop_ = std::max(pop_ - dt, 0.0f);
    meterLeft_ = std::max(meterLeft_ - dt, 0.0f);
    applyFlash();
    applyKnock();
    applyPop();
    applyMeter();
    sleepWhenDone();
}

// hit() calls this before its first applyFlash(), so the recorded colours are the unflashed ones
// that every later mix starts from.
void Robot_Feedback::collectTints() {
    for (Renderer* r : entity().getComponentsInChildren<Renderer>()) {
        const Material* drawn = r->drawnMaterial();
        const bool dyed = drawn != nullptr && drawn->hasColor(kDyeName);
        Tint t;
        t.renderer = r;
        t.table = r->table();
        t.handle = r->handle();
        t.color = r->color(kColorName);
        t.dyed = dyed;
        t.dye = dyed ? drawn->color(kDyeName) : Color(1.0f);
        tints_.push_back(t);
    }
}

Renderer* Robot_Feedback::live(const Tint& t) {
    return t.table != nullptr && t.table->get(t.handle) != nullptr ? t.renderer : nullptr;
}

void Robot_Feedback::applyFlash() {
    // Written only when the amount moves: once the flash is over the fighter's colours are left
    // alone while the meter drains or the model pops in.
    const float amount = flashAmount() * kFlashWhite;
    if (amount == shownFlash_) {
        return;
    }
    shownFlash_ = amount;
    for (Tint& t : tints_) {
        Renderer* r = live(t);
        if (r == nullptr) {
            continue;
        }
        // The cached slots hold for one material epoch only. When the epoch moves on they are
        // looked up again, as the old pointers may no longer belong to the renderer's material.
        if (t.colorSlot == nullptr || t.epoch != r->materialEpoch()) {
            t.colorSlot = &r->colorSlot(kColorName);
            t.dyeSlot = t.dyed ? &r->colorSlot(kDyeName) : nullptr;
            t.epoch = r->materialEpoch();
        }
        *t.colorSlot = mix(t.color, Color(1.0f), amount);
        if (t.dyeSlot != nullptr) {
            *t.dyeSlot = mix(t.dye, Color(1.0f), amount);
        }
    }
}

void Robot_Feedback::applyKnock() {
    Entity* m = model();
    if (!homeKnown_ || m == &entity()) {
        return;
    }
    // Pushed back at once, then eased home over the flash.
    const float f = flashAmount();
    // Squaring makes the return fast at first and soft at the end: half way through the flash the
    // push is 0.22 * 0.25 = 0.055.
    const Vec3 push = knockDir_ * (kKnockDistance * f * f);
    if (push == shownKnock_) {
        return;
    }
    shownKnock_ = push;
    // The push is a world direction but the model's position is relative to the fighter, so the
    // fighter's rotation is undone first.
    m->setLocalPosition(modelHome_ + glm::inverse(entity().rotation()) * push);
}

void Robot_Feedback::applyPop() {
    Entity* m = model();
    if (!homeKnown_ || m == &entity()) {
        return;
    }
    const float t = 1.0f - pop_ / kPopSeconds;
    // The scale begins at 0.35 and is exactly 1 once the timer is out, which restores modelScale_
    // without rounding drift.
    const float s = pop_ > 0.0f ? kPopStartScale + (1.0f - kPopStartScale) * easeOutBack(t) : 1.0f;
    if (s == shownPop_) {
        return;
    }
    shownPop_ = s;
    m->setLocalScale(modelScale_ * s);
}

void Robot_Feedback::applyMeter() {
    Entity* trail = trail_.get();
    const Image* meter = meter_.get();
    if (trail == nullptr || meter == nullptr) {
        return;
    }
    if (meterLeft_ <= 0.0f) {
        if (trail->activeSelf()) {
            trail->setActive(false);
        }
        return;
    }
    const float fill = meter->fillAmount();
    const float t = 1.0f - meterLeft_ / kMeterSeconds;
    // Fast first, then slowing. Draining from 0.9 to 0.5, half the time gives eased = 0.75 and an
    // edge at 0.6.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const float edge = trailFrom_ + (fill - trailFrom_) * eased;
    trailEdge_ = edge;
    auto* rect = trail->getComponent<RectTransform>();
    // The drained part of the bar: between the new fill and the edge that slides down to it, as
    // parts of the bar (a kind's full meter fills the whole bar).
    const float fillShare = meter->shareOf(fill);
    const float edgeShare = meter->shareOf(edge);
    // Origin 1 fills from the far end, so the shares are mirrored. Shares of 0.5 and 0.6 span 0.4
    // to 0.5 here, and 0.5 to 0.6 otherwise.
    if (meter->fillOrigin == 1) {
        rect->anchorMin = Vec2(1.0f - edgeShare, 0.0f);
        rect->anchorMax = Vec2(1.0f - fillShare, 1.0f);
    } else {
        rect->anchorMin = Vec2(fillShare, 0.0f);
        rect->anchorMax = Vec2(edgeShare, 1.0f);
    }
}

void Robot_Feedback::sleepWhenDone() {
    if (flash_ <= 0.0f && pop_ <= 0.0f && meterLeft_ <= 0.0f) {
        setEnabled(false);
    }
}

}  // namespace gf
