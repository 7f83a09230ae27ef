// Animation: legacy clip animation. Holds named clips of transform keyframes (from data) and
// plays one at a time on its own entity: play(name) starts that clip from its beginning and
// puts its first pose on at once; the effect stepper advances it every frame after the updates.
// A looping clip wraps; any other clip holds its last pose and stops. With playAutomatically,
// `clip` starts when the component is created.
#pragma once

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/render/AnimationClip.h"

namespace gf {

class Animation : public Component {
  public:
    static void declare(TypeDecl<Animation>& d);

    std::vector<AnimationClip> clips;
    AnimationClipRef clip;  // the default clip
    bool playAutomatically = true;

    void onCreate() override;

    // Plays the clip of that name from its start; an unknown name logs a warning and changes
    // nothing.
    void play(const std::string& clipName);
    void stop();
    bool isPlaying() const { return !current_.empty(); }
    // The playing clip's name; empty when stopped.
    const std::string& current() const { return current_; }
    float time() const { return time_; }

    const AnimationClip* findClip(const std::string& clipName) const;
    // Moves the playing clip on by dt seconds (the effect stepper calls this).
    void advance(float dt);

  private:
    std::string current_;
    float time_ = 0.0f;
};

}  // namespace gf
