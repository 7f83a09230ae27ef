// Legacy clip animation: which clip plays, its time, and the pose it puts on the entity.
#include "host/render/Animation.h"

#include <cmath>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/ReadOnlyField.h"

namespace gf {

void Animation::declare(TypeDecl<Animation>& d) {
    d.field("clips", &Animation::clips);
    d.field("clip", &Animation::clip);
    d.field("playAutomatically", &Animation::playAutomatically);
    readOnlyField<std::string>(d, "playing", [](const Animation& a) { return a.current(); });
    d.op("play", &Animation::play);
    d.op("stop", &Animation::stop);
}

void Animation::onCreate() {
    // A clip already started by an earlier play() keeps running instead of being restarted here.
    if (playAutomatically && clip.isSet() && current_.empty()) {
        play(clip.name);
    }
}

// The first of several clips with the same name wins. The pointer goes into `clips`, so it must
// not outlive a change to that list.
const AnimationClip* Animation::findClip(const std::string& clipName) const {
    for (const auto& c : clips) {
        if (c.name == clipName) {
            return &c;
        }
    }
    return nullptr;
}

void Animation::play(const std::string& clipName) {
    const AnimationClip* c = findClip(clipName);
    if (c == nullptr) {
        if (attached()) {
            host().log().warning("animation: " + entity().name() + " has no clip \"" + clipName +
                                 "\"");
        }
        // An unknown name leaves the clip that is playing, and its time, untouched.
        return;
    }
    current_ = c->name;
    time_ = 0.0f;
    if (attached()) {
        c->apply(0.0f, entity());
    }
}

// Applies no pose, so the entity stays as the last apply() left it.
void Animation::stop() {
    current_.clear();
    time_ = 0.0f;
}

void Animation::advance(float dt) {
    const AnimationClip* c = current_.empty() ? nullptr : findClip(current_);
    if (c == nullptr || !attached()) {
        current_.clear();
        return;
    }
    float length = c->duration();
    // A negative, NaN or infinite step counts as zero, so time never runs backwards or becomes
    // NaN.
    time_ += std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    if (c->loop && length > 0.0f) {
        // Keeps the overshoot: with length 1.5, time 1.4 and a step of 0.3, 1.7 wraps to 0.2.
        time_ = std::fmod(time_, length);
        c->apply(time_, entity());
        return;
    }
    // A looping clip of zero length also ends here, as fmod by zero would give NaN.
    if (time_ >= length) {
        c->apply(length, entity());
        current_.clear();
        time_ = 0.0f;
        return;
    }
    c->apply(time_, entity());
}

}  // namespace gf
