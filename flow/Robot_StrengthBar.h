// The strength bar of a level's build phase: the player's share of the two armies' values from
// the combat model, shown as a blue part over the enemy's red, and a word on whether the board is
// ready. It follows every add, buy and merge, and goes once the attack has put the board away.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace gf {

class Robot_BotsManager;
class Robot_Merge;

class Robot_StrengthBar : public Component {
  public:
    static void declare(TypeDecl<Robot_StrengthBar>& d);

    void onStart() override;
    void onUpdate() override;

    Ref<Image> playerFill;  // fill amount: the player's share, 0..1
    Ref<Text> label;
    // From `readyShare` on the board is ready; from `closeShare` on the fight is close (the
    // shipped levels are won from a little above an even share, but not by every board there).
    float readyShare = 0.55f;
    float closeShare = 0.5f;
    std::string readyText = "Ready to attack!";
    std::string closeText = "A close fight: merge or buy to be sure";
    std::string weakText = "Too weak: merge or buy";
    // On the player's first level, while two fighters could still merge, in place of readyText.
    std::string mergeText = "Merge to get stronger";

  private:
    float share_ = 0.5f;     // shown in dumps
    bool tutorial_ = false;  // the first level ("levelnum" 1)

    static bool canMerge(const Robot_BotsManager& manager, const Robot_Merge& board);
};

}  // namespace gf
