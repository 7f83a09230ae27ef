// The strength bar: the player's share of the two armies' values from the combat model, shown as
// a blue part over the enemy's red. In the build phase it follows every add, buy and merge, shows
// both values at its ends and says whether the board is ready; from the attack on it follows the
// fight (values shrink with every hit), eases as fighters fall and counts both sides instead.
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
    // The armies' values in the build phase, over the bar's two ends; hidden in the battle,
    // where the label counts fighters.
    Ref<Text> playerValue;
    Ref<Text> enemyValue;
    std::string playerValueText = "You {value}";
    std::string enemyValueText = "{value} Enemy";
    // From `readyShare` on the board is ready; from `closeShare` on the fight is close (the
    // shipped levels are won from a little above an even share, but not by every board there).
    float readyShare = 0.55f;
    float closeShare = 0.5f;
    std::string readyText = "Ready to attack!";
    std::string closeText = "A close fight: merge or buy to be sure";
    std::string weakText = "Too weak: merge or buy";
    // On the player's first level, while two fighters could still merge, in place of readyText.
    std::string mergeText = "Merge to get stronger";
    // In the battle: {player} and {enemy} become the fighters left on each side.
    std::string battleText = "You {player}  vs  {enemy} Enemy";
    float easeSeconds = 0.3f;  // the bar's follow in the battle

  private:
    float share_ = 0.5f;     // shown in dumps
    bool tutorial_ = false;  // the first level ("levelnum" 1)
    float shown_ = -1.0f;    // the share drawn in the battle; below 0 until the first battle frame
    int counted_ = -1;       // the counts last written, player * 10000 + enemy

    static bool canMerge(const Robot_BotsManager& manager, const Robot_Merge& board);
    void showValues(double player, double enemy);
    void showBattle(float share, std::size_t players, std::size_t enemies);
};

}  // namespace gf
