// Boss staging: the banner's moment, and an edge flash per drop of the boss's meter.
#include "presentation/Robot_BossStage.h"

#include "battle/Robot_Bots.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Image.h"
#include "presentation/Robot_Haptics.h"

namespace gf {

namespace {
// Runs two countdowns for a boss level, one for the banner and one for the edge flash. onStart
// shows the banner and hides the edges. Each onUpdate then compares the boss's meter with the last
// frame's reading, and a drop restarts the flash and sends a pulse. showEdges turns the time left
// into the edges' opacity.
constexpr float kEdgeAlpha = 0.55f;
}

void Robot_BossStage::declare(TypeDecl<Robot_BossStage>& d) {
    d.field("boss", &Robot_BossStage::boss);
    d.field("banner", &Robot_BossStage::banner);
    d.field("edges", &Robot_BossStage::edges);
    d.field("bannerSeconds", &Robot_BossStage::bannerSeconds);
    d.field("flashSeconds", &Robot_BossStage::flashSeconds);
}

void Robot_BossStage::onStart() {
    bannerLeft_ = bannerSeconds;
    if (Entity* b = banner.get()) {
        // A bannerSeconds of zero or less hides the banner from the start.
        b->setActive(bannerLeft_ > 0.0f);
    }
    // shownFlash_ begins at -1, so this first 0 counts as a change and really hides the edges.
    showEdges(0.0f);
}

void Robot_BossStage::onUpdate() {
    const float dt = host().deltaTime();
    if (bannerLeft_ > 0.0f) {
        bannerLeft_ -= dt;
        if (bannerLeft_ <= 0.0f) {
            if (Entity* b = banner.get()) {
                b->setActive(false);
            }
        }
    }
    const Entity* fighter = boss.get();
    const auto* bots = fighter != nullptr ? fighter->getComponent<Robot_Bots>() : nullptr;
    const Image* meter = bots != nullptr ? bots->meter.get() : nullptr;
    // A boss gone from the field took its last hit in the frame it went.
    const float fill = meter != nullptr ? meter->fillAmount() : 0.0f;
    // A negative lastFill_ means no reading yet, so the first one cannot flash. A fall from 0.8 to
    // 0.7 does; a rise does not.
    if (lastFill_ >= 0.0f && fill < lastFill_) {
        flashLeft_ = flashSeconds;
        Robot_Haptics::Pulse(host(), Robot_Haptics::kBossHit);
    }
    // When the boss disappears, its last positive reading becomes 0, so the drop flashes once and
    // not every frame. A boss never seen stays at -1 and causes no flash.
    lastFill_ = fighter != nullptr ? fill : (lastFill_ > 0.0f ? 0.0f : lastFill_);
    if (flashLeft_ > 0.0f) {
        flashLeft_ -= dt;
    }
    // The flash fades linearly: with 0.25 seconds set and 0.2 left, the amount is 0.8 and the
    // alpha 0.44. The check on flashSeconds also prevents a division by zero.
    showEdges(flashSeconds > 0.0f && flashLeft_ > 0.0f ? flashLeft_ / flashSeconds : 0.0f);
}

void Robot_BossStage::showEdges(float amount) {
    if (amount == shownFlash_) {
        return;  // written only when the flash moves
    }
    shownFlash_ = amount;
    for (const Ref<Image>& r : edges) {
        if (Image* edge = r.get()) {
            edge->entity().setActive(amount > 0.0f);
            edge->color.a = kEdgeAlpha * amount;
        }
    }
}

}  // namespace gf
