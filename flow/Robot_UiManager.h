// The level UI: purse, level counters and price, the build-phase buttons, the purchase, the
// attack command, the win/lose panels with their timed sequences, and next level / restart / retry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/RunEvent.h"
#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/Sequence.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Entity;
class Host;
class Text;
class Slider;
class Button;

class Robot_UiManager : public Component {
  public:
    static void declare(TypeDecl<Robot_UiManager>& d);

    // Fields, in the order the scene and the dumps list them. Everything is scene data; the
    // component gives no starting values of its own.
    Ref<Entity> winpanle;
    Ref<Entity> losspanle;
    Ref<Entity> attackbutton;
    // The registered level UI of the running level scene; none once its scene is gone.
    static ClassSlot<Robot_UiManager> Instance;
    // Told as the win (true) or the loss sequence begins: what the player sees and feels of it.
    static RunEvent<Host&, bool /*won*/> outcome;
    Ref<Entity> dinobutton;        // add a granted fighter
    Ref<Entity> dinobutton1;       // buy a fighter for Total coins
    Ref<Entity> Rewarddinobutton;  // shown instead of the buy button when coins are short
    Ref<Entity> handle;
    Ref<Entity> bounsbtn;
    Ref<Text> levelText;
    Ref<Text> levelnumtext;
    Ref<Text> CoinText;
    Ref<Text> Levelscoretext;
    Ref<Text> totalText;
    int level = 0;
    int levelnum = 0;
    int coins = 0;
    int levelscore = 0;
    int Total = 0;
    int Multiply = 0;
    Ref<Slider> slider;
    std::vector<Ref<Entity>> Mul;  // the meter's seven zone markers, in zone order
    bool isRevive = false;
    bool isDoubleCoins = false;
    bool isadded = false;
    bool isskip = false;
    // The win panel's stars, and the lose panel's gap and the move that would have closed it.
    Ref<Text> starsText;
    Ref<Text> gapText;
    Ref<Text> tipText;
    Ref<Button> nextlevelbutton;  // reads "Level map" in a replay, where it leads back there

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void InterstitialAd();
    void Robotattack();
    Sequence won();        // the win sequence; the caller starts it on this component
    Sequence Robotfail();  // the lose sequence; the caller starts it on this component
    void Robotaddadino();
    void RobotBuyMonster();
    void Robotnextlevel();
    void Robotrestartlevel();
    void Robotrestartbutton();
    void Robotremovedinobutton();
    void RobotSkipLevel();
    void RobotMultiplyerCoins();
    void RobotbonusReward();
    void RobotDinoAdd();

    // The menu's scene, the first of the game's scenes: where leaving a level or the settings goes.
    static constexpr int kMenuScene = 0;

    // A win pays this flat; a claimed bonus makes it this times `Multiply`.
    static constexpr int kWinReward = 50;

    // a + b clamped to the 32-bit range: purse, counters and price never wrap.
    static int addSaturated(int a, std::int64_t b);

  private:
    Sequence retry();
    Sequence skiplev();
    Sequence addino();

    // True once the attack command has run: the build-phase controls stay hidden from then on.
    bool attacked_ = false;
    // A replay of a won level from the map: the level counters stay as they are.
    bool replay_ = false;
    // A play of the level reached: its win moves "level" and "levelnum" on. Not so in a replay,
    // nor when the player restarts a level whose win has already counted.
    bool counts_ = false;
    bool counted_ = false;    // the win of this play has moved the level reached on
    int playedNumber_ = 0;    // the level number the title shows: the one being played
    bool revealed_ = false;   // the win panel's stars and count have started
    int winPaid_ = 0;         // what the win panel's count ends on: the reward and any bonus
    double attackValue_ = 0;  // the player's army value when the attack started
    double attackEnemy_ = 0;  // and the enemy's
    std::string gap_;         // the lose panel's lines, taken from the board at the attack
    std::string tip_;
    int stars_ = 0;           // earned by the win of this play
    bool winShown_ = false;   // the win panel is up: the bonus can be claimed
    bool bonusPaid_ = false;  // a reward pays the bonus once per level play
    // The multiplier marked when the player claimed: a zone contact still on its way from the
    // handle's last step does not change what the button said at the tap.
    int claimedMultiply_ = 0;

    bool boardHasFreeTile() const;
    void showCoins();
    void hideBuildControls();
    void payBonus();
    void readBoardAtAttack();
    void saveWin();     // the purse, the level's best stars and the level reached
    void countLevel();  // the level reached moves on by one, inside the caller's save
    void restartScene();
    Sequence revealWin();  // waits for the interstitial to go, then lights the stars
    void reveal();
    Sequence revealStars();

    // A restart of a level whose win has counted plays it again as a replay; the scene load in
    // between ends this component, so the run keeps which scene and number it was.
    struct Restarted {
        int scene = 0;
        int number = 0;
    };
    static Restarted restarted_;
};

}  // namespace gf
