// The beat between the last blow and the outcome panel: "Victory!" or "Defeat" grows in over the
// middle of the screen in the 0.6 s before the panel, and goes when the panel comes. One per
// level scene, on a label of the level UI.
#pragma once

#include <string>

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Text;

class Robot_OutcomeBeat : public Component {
  public:
    static void declare(TypeDecl<Robot_OutcomeBeat>& d);

    static ClassSlot<Robot_OutcomeBeat> instance;  // the running level scene's beat

    Ref<Text> label;
    std::string winText = "Victory!";
    std::string loseText = "Defeat";
    Color winColor{1.0f, 0.84f, 0.25f, 1.0f};
    Color loseColor{0.9f, 0.32f, 0.3f, 1.0f};
    float seconds = 0.6f;  // the win and lose panels come this long after the outcome

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Starts the beat of the outcome in the running scene, if it has one.
    static void Play(bool won);
    void show(bool won);

  private:
    float left_ = 0.0f;
    int baseSize_ = 0;
    Color color_{1.0f};
};

}  // namespace gf
