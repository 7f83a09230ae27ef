// The first-run hint: on the player's first level, until they have merged once, a pointer
// shows the move: it presses on one fighter, drags to its twin and lets go there, again and
// again. Once the player merges it goes, and the preference store remembers that for good.
#pragma once

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Entity;

class Robot_MergeHint : public Component {
  public:
    static constexpr const char* kDoneKey = "MergeHintDone";
    static constexpr float kCycleSeconds = 2.0f;

    static void declare(TypeDecl<Robot_MergeHint>& d);

    // The hint of the running level, if it has one.
    static ClassSlot<Robot_MergeHint> instance;

    Ref<Entity> pointer;  // the finger, moved over the board; hidden when there is nothing to show
    // The words, on the level's screen canvas (a fixed line under the top bar, clear of every
    // fighter and at the UI's size); shown for as long as the hint plays, its rests included.
    Ref<Entity> words;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // The board controller's word that the player merged: the hint is done for good.
    void merged();
    bool showing() const;

  private:
    bool findTwins();  // two player fighters of one kind that can merge; false when none
    void place(float phase);
    void showNothing();

    bool active_ = false;  // a first run's first level, not yet merged
    float time_ = 0.0f;
    Ref<Entity> from_;
    Ref<Entity> to_;
};

}  // namespace gf
