// The first-run merge hint: finds two fighters of one kind and walks a pointer from one to the
// other on the frame clock until the player's first merge.
#include "board/Robot_MergeHint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "board/UiShow.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "host/scene/EntityTemplate.h"

namespace gf {

ClassSlot<Robot_MergeHint> Robot_MergeHint::instance;

namespace {

// The pointer's path over one cycle, as fractions of it: come down on the first fighter, hold
// it, carry it over to the twin, let go there, and rest before the next round.
constexpr float kPressEnd = 0.2f;
constexpr float kDragEnd = 0.65f;
constexpr float kReleaseEnd = 0.8f;
constexpr float kHoverHeight = 1.5f;  // above a fighter's feet while it hovers
constexpr float kPressHeight = 0.95f;
constexpr float kCarryHeight = 1.35f;

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void Robot_MergeHint::declare(TypeDecl<Robot_MergeHint>& d) {
    d.field("pointer", &Robot_MergeHint::pointer);
    d.field("words", &Robot_MergeHint::words);
}

void Robot_MergeHint::onCreate() {
    instance.claim(*this);
}

void Robot_MergeHint::onStart() {
    const PreferenceStore& prefs = host().prefs();
    // The player's very first level, and no merge made yet in any run.
    active_ = prefs.getInt(kDoneKey, 0) == 0 && prefs.getInt("levelnum", 1) == 1;
    showNothing();
    setEnabled(active_);  // nothing to do every frame in any other level
}

void Robot_MergeHint::onUpdate() {
    if (!active_) {
        return;
    }
    const Robot_Merge* board = Robot_Merge::Instance.get();
    const Entity* surface = board != nullptr ? board->gridsurface.get() : nullptr;
    // The hint makes way while the player moves a fighter, and goes with the board.
    const bool boardUp = surface != nullptr && surface->activeInHierarchy();
    if (!boardUp || board->presentlift) {
        showNothing();
        return;
    }
    time_ += host().deltaTime();
    const float phase = std::fmod(time_, kCycleSeconds) / kCycleSeconds;
    // A new round picks the pair again: the player may have moved fighters around.
    if (!from_ || !to_ || phase < host().deltaTime() / kCycleSeconds) {
        if (!findTwins()) {
            showNothing();
            return;
        }
    }
    place(phase);
    setShown(words, true);
}

void Robot_MergeHint::showNothing() {
    setShown(pointer, false);
    setShown(words, false);
}

void Robot_MergeHint::merged() {
    if (!active_) {
        return;
    }
    active_ = false;
    host().prefs().setInt(kDoneKey, 1);
    showNothing();
    setEnabled(false);
}

bool Robot_MergeHint::showing() const {
    const Entity* p = pointer.get();
    return p != nullptr && p->activeSelf();
}

bool Robot_MergeHint::findTwins() {
    from_ = nullptr;
    to_ = nullptr;
    const Robot_BotsManager* bots = Robot_BotsManager::instance.get();
    const Robot_Merge* board = Robot_Merge::Instance.get();
    if (bots == nullptr || board == nullptr) {
        return false;
    }
    const auto& roster = bots->playerbots;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        const Entity* a = roster[i].get();
        if (a == nullptr || !board->Robotgetdinoandmerge(*a)) {
            continue;
        }
        const std::string kind = Robot_Merge::modelName(*a);
        for (std::size_t j = i + 1; j < roster.size(); ++j) {
            const Entity* b = roster[j].get();
            if (b != nullptr && Robot_Merge::modelName(*b) == kind) {
                from_ = roster[i];
                to_ = roster[j];
                return true;
            }
        }
    }
    return false;
}

void Robot_MergeHint::place(float phase) {
    Entity* p = pointer.get();
    if (p == nullptr) {
        return;
    }
    const Vec3 a = from_->position();
    const Vec3 b = to_->position();
    Vec3 at;
    if (phase < kPressEnd) {
        const float t = smooth(phase / kPressEnd);
        at = a + Vec3(0.0f, kHoverHeight + (kPressHeight - kHoverHeight) * t, 0.0f);
    } else if (phase < kDragEnd) {
        const float t = smooth((phase - kPressEnd) / (kDragEnd - kPressEnd));
        const float lift = std::sin(t * 3.14159265f) * (kCarryHeight - kPressHeight);
        at = a + (b - a) * t + Vec3(0.0f, kPressHeight + lift, 0.0f);
    } else if (phase < kReleaseEnd) {
        const float t = smooth((phase - kDragEnd) / (kReleaseEnd - kDragEnd));
        at = b + Vec3(0.0f, kPressHeight + (kHoverHeight - kPressHeight) * t, 0.0f);
    } else {
        setShown(pointer, false);  // a short rest between two rounds
        return;
    }
    p->setPosition(at);
    setShown(pointer, true);
}

}  // namespace gf
