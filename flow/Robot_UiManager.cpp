// The level UI of a level scene: economy, build-phase buttons, attack, outcome panels and the
// moves between level scenes. Only "Coin", "level" and "levelnum" outlive a scene load.
#include "flow/Robot_UiManager.h"

#include <limits>
#include <string>

#include "ads/AdManager.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "board/Robot_grid.h"
#include "host/Entity.h"
#include "host/Host.h"
#include "host/Slider.h"
#include "host/Text.h"

namespace gf {

Ref<Robot_UiManager> Robot_UiManager::Instance;

namespace {

// Scenes 1..14 are the levels; anything else (a damaged store, the step after 14) is redrawn.
constexpr int kFirstLevel = 1;
constexpr int kLevelsEnd = 15;  // exclusive
constexpr int kPriceStep = 100;
constexpr int kWinReward = 50;

void setShown(const Ref<Entity>& e, bool shown) {
    if (Entity* entity = e.get()) {
        entity->setActive(shown);
    }
}

void setLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) {
        t->setText(text);
    }
}

}  // namespace

void Robot_UiManager::declare(TypeDecl<Robot_UiManager>& d) {
    d.field("winpanle", &Robot_UiManager::winpanle);
    d.field("losspanle", &Robot_UiManager::losspanle);
    d.field("attackbutton", &Robot_UiManager::attackbutton);
    d.field("dinobutton", &Robot_UiManager::dinobutton);
    d.field("dinobutton1", &Robot_UiManager::dinobutton1);
    d.field("Rewarddinobutton", &Robot_UiManager::Rewarddinobutton);
    d.field("handle", &Robot_UiManager::handle);
    d.field("bounsbtn", &Robot_UiManager::bounsbtn);
    d.field("levelText", &Robot_UiManager::levelText);
    d.field("levelnumtext", &Robot_UiManager::levelnumtext);
    d.field("CoinText", &Robot_UiManager::CoinText);
    d.field("Levelscoretext", &Robot_UiManager::Levelscoretext);
    d.field("totalText", &Robot_UiManager::totalText);
    d.field("level", &Robot_UiManager::level);
    d.field("levelnum", &Robot_UiManager::levelnum);
    d.field("coins", &Robot_UiManager::coins);
    d.field("levelscore", &Robot_UiManager::levelscore);
    d.field("Total", &Robot_UiManager::Total);
    d.field("Multiply", &Robot_UiManager::Multiply);
    d.field("slider", &Robot_UiManager::slider);
    d.field("Mul", &Robot_UiManager::Mul);
    d.field("isRevive", &Robot_UiManager::isRevive);
    d.field("isDoubleCoins", &Robot_UiManager::isDoubleCoins);
    d.field("isadded", &Robot_UiManager::isadded);
    d.field("isskip", &Robot_UiManager::isskip);

    d.op("InterstitialAd", &Robot_UiManager::InterstitialAd);
    d.op("Robotattack", &Robot_UiManager::Robotattack);
    d.op("won", &Robot_UiManager::won);
    d.op("Robotfail", &Robot_UiManager::Robotfail);
    d.op("Robotaddadino", &Robot_UiManager::Robotaddadino);
    d.op("RobotBuyMonster", &Robot_UiManager::RobotBuyMonster);
    d.op("Robotnextlevel", &Robot_UiManager::Robotnextlevel);
    d.op("Robotrestartlevel", &Robot_UiManager::Robotrestartlevel);
    d.op("Robotrestartbutton", &Robot_UiManager::Robotrestartbutton);
    d.op("Robotremovedinobutton", &Robot_UiManager::Robotremovedinobutton);
    d.op("RobotSkipLevel", &Robot_UiManager::RobotSkipLevel);
    d.op("RobotMultiplyerCoins", &Robot_UiManager::RobotMultiplyerCoins);
    d.op("RobotbonusReward", &Robot_UiManager::RobotbonusReward);
    d.op("RobotDinoAdd", &Robot_UiManager::RobotDinoAdd);
}

int Robot_UiManager::addSaturated(int a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    // b is clamped first so that the sum itself cannot overflow 64 bits.
    const std::int64_t step = b < lo ? lo : (b > hi ? hi : b);
    const std::int64_t sum = static_cast<std::int64_t>(a) + step;
    return static_cast<int>(sum < lo ? lo : (sum > hi ? hi : sum));
}

void Robot_UiManager::onCreate() {
    host().onTeardown(&Instance, [] { Instance.reset(); });
    if (!Instance) {
        Instance = this;
    }
}

void Robot_UiManager::onStart() {
    PreferenceStore& prefs = host().prefs();
    coins = prefs.getInt("Coin", 10);
    showCoins();
    level = prefs.getInt("level", 1);
    levelnum = prefs.getInt("levelnum", 1);
    setLabel(levelnumtext, "Level " + std::to_string(levelnum));
    // Each level scene sets its own starting price, while the label comes from the shared UI.
    setLabel(totalText, std::to_string(Total));
    setShown(winpanle, false);
    setShown(losspanle, false);
    isadded = false;
    isRevive = false;
    isDoubleCoins = false;
    AdManager::ShowBanner(BannerAdPosition::TOP);
}

void Robot_UiManager::onUpdate() {
    // Later rules override earlier ones within the frame.
    if (coins < Total) {
        setShown(Rewarddinobutton, true);
        setShown(dinobutton1, false);
    }
    if (coins >= Total) {
        setShown(dinobutton1, true);
    }
    Robot_BotsManager* bots = Robot_BotsManager::instance.get();
    if (bots != nullptr && bots->addhowmany >= 1) {
        setShown(dinobutton1, false);
        setShown(dinobutton, true);
        setShown(Rewarddinobutton, false);
    }
    // Buying during the battle would put a fighter on the hidden board.
    if (attacked_) {
        setShown(dinobutton1, false);
        setShown(Rewarddinobutton, false);
    }
}

void Robot_UiManager::InterstitialAd() {
    AdManager::ShowInterstitial();
}

void Robot_UiManager::Robotattack() {
    attacked_ = true;
    if (Robot_BotsManager* bots = Robot_BotsManager::instance.get()) {
        bots->Robotattack();
    }
    setShown(attackbutton, false);
    if (Robot_Merge* merge = Robot_Merge::Instance.get()) {
        setShown(merge->gridsurface, false);
    }
    setShown(dinobutton1, false);
    setShown(Rewarddinobutton, false);
}

Sequence Robot_UiManager::won() {
    co_await wait(0.6f);
    setShown(winpanle, true);
    levelscore = addSaturated(levelscore, kWinReward);
    setLabel(Levelscoretext, std::to_string(levelscore));
    coins = addSaturated(coins, kWinReward);
    showCoins();
    host().prefs().setInt("Coin", coins);
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
}

Sequence Robot_UiManager::Robotfail() {
    co_await wait(0.6f);
    setShown(losspanle, true);
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
}

void Robot_UiManager::Robotaddadino() {
    if (Robot_BotsManager* bots = Robot_BotsManager::instance.get()) {
        bots->Robotaddadino();
    }
}

void Robot_UiManager::RobotBuyMonster() {
    if (coins < Total) {
        setShown(dinobutton1, false);
        return;
    }
    Robot_BotsManager* bots = Robot_BotsManager::instance.get();
    // The price is taken only for a fighter that will actually stand on the board.
    if (bots == nullptr || !boardHasFreeTile()) {
        return;
    }
    coins = addSaturated(coins, -static_cast<std::int64_t>(Total));
    showCoins();
    host().prefs().setInt("Coin", coins);
    Total = addSaturated(Total, kPriceStep);
    setLabel(totalText, std::to_string(Total));
    bots->Robotbuyadino();
}

void Robot_UiManager::Robotnextlevel() {
    level = addSaturated(level, 1);
    levelnum = addSaturated(levelnum, 1);
    host().prefs().setInt("levelnum", levelnum);
    if (level >= kLevelsEnd || level < kFirstLevel) {
        level = host().random().range(kFirstLevel, kLevelsEnd);
    }
    host().requestSceneLoad(level);
    host().prefs().setInt("level", level);
}

void Robot_UiManager::Robotrestartlevel() {
    host().requestSceneLoad(host().activeSceneIndex());
}

void Robot_UiManager::Robotrestartbutton() {
    startSequence(retry());
}

void Robot_UiManager::Robotremovedinobutton() {
    setShown(dinobutton, false);
}

void Robot_UiManager::RobotSkipLevel() {
    isskip = true;
    startSequence(skiplev());
}

void Robot_UiManager::RobotMultiplyerCoins() {
    isadded = false;
    isRevive = true;
    isDoubleCoins = false;
}

void Robot_UiManager::RobotbonusReward() {
    isadded = false;
    isRevive = false;
}

void Robot_UiManager::RobotDinoAdd() {
    startSequence(addino());
}

Sequence Robot_UiManager::retry() {
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
    co_await wait(0.2f);
    host().requestSceneLoad(host().activeSceneIndex());
}

Sequence Robot_UiManager::skiplev() {
    co_await wait(0.3f);
}

Sequence Robot_UiManager::addino() {
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
    co_await wait(0.2f);
    if (Robot_BotsManager* bots = Robot_BotsManager::instance.get()) {
        bots->Robotbuyadino();
    }
}

// The same test the battle manager's placement makes: a child of the board surface whose tile
// records no live fighter.
bool Robot_UiManager::boardHasFreeTile() const {
    Robot_Merge* merge = Robot_Merge::Instance.get();
    Entity* surface = merge != nullptr ? merge->gridsurface.get() : nullptr;
    if (surface == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < surface->childCount(); ++i) {
        const Robot_grid* tile = surface->child(i)->getComponent<Robot_grid>();
        if (tile != nullptr && !tile->have) {
            return true;
        }
    }
    return false;
}

void Robot_UiManager::showCoins() {
    setLabel(CoinText, std::to_string(coins));
}

}  // namespace gf
