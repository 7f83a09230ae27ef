// The level UI of a level scene: economy, build-phase buttons, attack, outcome panels and the
// moves between level scenes. Only "Coin", "level" and "levelnum" outlive a scene load.
#include "flow/Robot_UiManager.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "ads/AdManager.h"
#include "battle/CombatValue.h"
#include "battle/Robot_BotsManager.h"
#include "battle/RunEvent.h"
#include "battle/SoundCue.h"
#include "battle/StarRule.h"
#include "board/Robot_Merge.h"
#include "board/UiShow.h"
#include "flow/EndlessDraw.h"
#include "flow/LevelProgress.h"
#include "flow/LoseTip.h"
#include "flow/Robot_CountUp.h"
#include "flow/Robot_Notice.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceBatch.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Button.h"
#include "host/ui/HandleMover.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace gf {

ClassSlot<Robot_UiManager> Robot_UiManager::Instance;
RunEvent<Host&, bool> Robot_UiManager::outcome;
Robot_UiManager::Restarted Robot_UiManager::restarted_;

namespace {

constexpr int kPriceStep = 100;
constexpr float kCountUpSeconds = 0.8f;
constexpr float kStarSeconds = 0.3f;  // between two stars lighting up on the win panel
// Each star's chime: shorter than the time between two stars, so none cuts the last one off.
constexpr const char* kStarSound = "star";

constexpr const char* kNoAdNotice = "No ad available right now";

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
    d.field("starsText", &Robot_UiManager::starsText);
    d.field("gapText", &Robot_UiManager::gapText);
    d.field("tipText", &Robot_UiManager::tipText);
    d.field("nextlevelbutton", &Robot_UiManager::nextlevelbutton);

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
    Instance.claim(*this);
    // The restart note belongs to one run, as a new process would start without it.
    detail::atRunEnd(host(), &restarted_, [] { restarted_ = {}; });
}

void Robot_UiManager::onStart() {
    PreferenceStore& prefs = host().prefs();
    coins = prefs.getInt("Coin", 10);
    showCoins();
    level = prefs.getInt("level", 1);
    levelnum = prefs.getInt("levelnum", 1);
    const int scene = host().activeSceneIndex();
    replay_ = LevelProgress::replayLevel(prefs) == scene && scene >= LevelProgress::kFirstLevel;
    const Restarted again = std::exchange(restarted_, Restarted{});
    const bool restartedAfterWin =
        !replay_ && again.scene == scene && scene >= LevelProgress::kFirstLevel;
    counts_ = !replay_ && !restartedAfterWin;
    // The title names the level being played: a replay from the map plays a level of the first
    // fourteen, whose number is its scene; a restart after a win keeps the number it was won as.
    playedNumber_ = replay_ ? scene : (restartedAfterWin ? again.number : levelnum);
    setLabel(levelnumtext, "Level " + std::to_string(playedNumber_));
    // Each level scene sets its own starting price, while the label comes from the shared UI.
    setLabel(totalText, std::to_string(Total));
    setShown(winpanle, false);
    setShown(losspanle, false);
    isadded = false;
    isRevive = false;
    isDoubleCoins = false;
    if (Button* next = nextlevelbutton.get(); next != nullptr && replay_) {
        next->label = "Level map";
    }
    setLabel(starsText, "");
    AdManager::ShowBanner(BannerAdPosition::TOP);
}

void Robot_UiManager::onUpdate() {
    // A fighter added or bought during the battle would stand on the hidden board: the attack hid
    // the build controls (hideBuildControls), and no rule shows them again until the next play.
    if (attacked_) {
        return;
    }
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
    // A fighter bought with no free tile would have nowhere to stand.
    if (!boardHasFreeTile()) {
        setShown(dinobutton1, false);
        setShown(Rewarddinobutton, false);
    }
}

void Robot_UiManager::hideBuildControls() {
    setShown(dinobutton, false);
    setShown(dinobutton1, false);
    setShown(Rewarddinobutton, false);
    if (Text* price = totalText.get()) {
        price->entity().setActive(false);
    }
}

void Robot_UiManager::InterstitialAd() {
    SoundCue::Play("click");
    AdManager::ShowInterstitial();
}

void Robot_UiManager::Robotattack() {
    SoundCue::Play("click");
    if (!attacked_) {
        readBoardAtAttack();
    }
    attacked_ = true;
    if (Robot_BotsManager* bots = Robot_BotsManager::instance.get()) {
        bots->Robotattack();
    }
    setShown(attackbutton, false);
    if (Robot_Merge* merge = Robot_Merge::Instance.get()) {
        setShown(merge->gridsurface, false);
    }
    hideBuildControls();
}

Sequence Robot_UiManager::won() {
    outcome.fire(host(), true);
    co_await wait(0.6f);
    setShown(winpanle, true);
    winShown_ = true;
    levelscore = addSaturated(levelscore, kWinReward);
    setLabel(Levelscoretext, std::to_string(levelscore));
    coins = addSaturated(coins, kWinReward);
    showCoins();
    winPaid_ = kWinReward;
    const Robot_BotsManager* bots = Robot_BotsManager::instance.get();
    stars_ = StarRule::stars(true, attackValue_, attackEnemy_,
                             bots != nullptr ? bots->twoStarMargin : 0.0,
                             bots != nullptr ? bots->threeStarMargin : 0.0);
    saveWin();
    // The purse holds the reward at once; the panel lights its stars and counts the coins up
    // once nothing covers it: at once with ads removed, else after the interstitial.
    setLabel(starsText, LevelProgress::starRow(0));
    if (Entity* panel = winpanle.get()) {
        if (auto* counter = panel->getComponentInChildren<Robot_CountUp>()) {
            counter->countTo(0, 0, 0.0f);
        }
    }
    if (AdManager::isAdsRemoved()) {
        reveal();
    }
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
    startSequence(revealWin());
}

Sequence Robot_UiManager::revealWin() {
    // The ad closes when the player closes it; the panel waits for that, frame by frame.
    while (!revealed_ && AdManager::isInterstitialShowing()) {
        co_await wait(0.0f);
    }
    reveal();
}

void Robot_UiManager::reveal() {
    if (revealed_) {
        return;
    }
    revealed_ = true;
    startSequence(revealStars());
    if (Entity* panel = winpanle.get()) {
        if (auto* counter = panel->getComponentInChildren<Robot_CountUp>()) {
            counter->countTo(0, winPaid_, kCountUpSeconds);
        }
    }
}

Sequence Robot_UiManager::Robotfail() {
    SoundCue::Play("loss");
    outcome.fire(host(), false);
    co_await wait(0.6f);
    if (!attacked_) {
        readBoardAtAttack();  // a loss without the attack button: the board as it stands
    }
    setLabel(gapText, gap_);
    setLabel(tipText, tip_);
    setShown(losspanle, true);
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
}

void Robot_UiManager::Robotaddadino() {
    SoundCue::Play("click");
    if (attacked_) {
        return;  // the board is put away
    }
    if (Robot_BotsManager* bots = Robot_BotsManager::instance.get()) {
        bots->Robotaddadino();
    }
}

void Robot_UiManager::RobotBuyMonster() {
    if (coins < Total || attacked_) {
        SoundCue::Play("click");
        setShown(dinobutton1, false);
        return;
    }
    Robot_BotsManager* bots = Robot_BotsManager::instance.get();
    // The price is taken only for a fighter that will actually stand on the board.
    if (bots == nullptr || !boardHasFreeTile()) {
        SoundCue::Play("click");
        setShown(dinobutton1, false);
        return;
    }
    SoundCue::Play("purchase");
    PreferenceBatch save(host().prefs());  // the purse and anything the new fighter stores
    coins = addSaturated(coins, -static_cast<std::int64_t>(Total));
    showCoins();
    host().prefs().setInt("Coin", coins);
    Total = addSaturated(Total, kPriceStep);
    setLabel(totalText, std::to_string(Total));
    bots->Robotbuyadino();
}

void Robot_UiManager::Robotnextlevel() {
    SoundCue::Play("click");
    if (replay_) {
        // The menu opens on the map while the replay mark is stored.
        host().requestSceneLoad(kMenuScene);
        return;
    }
    // The win moved the level reached on already; only a play whose win has not counted (none
    // won, as when a caller skips ahead) counts here, so nothing counts twice.
    PreferenceBatch save(host().prefs());
    if (counts_ && !counted_) {
        countLevel();
    } else if (!counts_ &&
               (level >= LevelProgress::kLevelsEnd || level < LevelProgress::kFirstLevel)) {
        level = EndlessDraw::levelFor(host(), levelnum);
        host().prefs().setInt("level", level);
    }
    host().requestSceneLoad(level);
}

// Both counters land in one save with whatever the caller saves: a crash between two saves
// would leave a level number that no longer matches the level.
void Robot_UiManager::countLevel() {
    level = addSaturated(level, 1);
    levelnum = addSaturated(levelnum, 1);
    host().prefs().setInt("levelnum", levelnum);
    if (level >= LevelProgress::kLevelsEnd || level < LevelProgress::kFirstLevel) {
        level = EndlessDraw::levelFor(host(), levelnum);
    }
    host().prefs().setInt("level", level);
    counted_ = true;
}

void Robot_UiManager::Robotrestartlevel() {
    SoundCue::Play("click");
    restartScene();
}

// Reloads this level. Once its win has counted (or it is such a restart already) the next play
// of it is a replay under the same number, which moves the level reached no further.
void Robot_UiManager::restartScene() {
    const int scene = host().activeSceneIndex();
    if (counted_ || (!counts_ && !replay_)) {
        restarted_ = Restarted{scene, playedNumber_};
    }
    host().requestSceneLoad(scene);
}

void Robot_UiManager::Robotrestartbutton() {
    SoundCue::Play("click");
    startSequence(retry());
}

void Robot_UiManager::Robotremovedinobutton() {
    setShown(dinobutton, false);
}

void Robot_UiManager::RobotSkipLevel() {
    SoundCue::Play("click");
    isskip = true;
    startSequence(skiplev());
}

void Robot_UiManager::RobotMultiplyerCoins() {
    SoundCue::Play("click");
    isadded = false;
    isRevive = true;
    isDoubleCoins = false;
}

void Robot_UiManager::RobotbonusReward() {
    SoundCue::Play("click");
    isadded = false;
    isRevive = false;
    if (!winShown_ || bonusPaid_) {
        return;
    }
    // Without an ad to show (none loaded, or ads removed) the meter runs on and nothing else
    // happens but the message: asking for more ads here would only add wrappers.
    if (AdManager::isAdsRemoved() ||
        (!AdManager::isRewardedVideoAvailable() && !AdManager::isRewardedInterstitialAvailable())) {
        if (Entity* panel = winpanle.get()) {
            if (auto* notice = panel->getComponentInChildren<Robot_Notice>()) {
                notice->show(kNoAdNotice);
            }
        }
        return;
    }
    // The multiplier the player stopped the meter on is the one paid, also when a first claim's
    // ad was closed before its reward and the player claims again on the stopped meter.
    if (claimedMultiply_ == 0) {
        claimedMultiply_ = Multiply;
    }
    if (Entity* h = handle.get()) {
        if (auto* mover = h->getComponent<HandleMover>()) {
            mover->stop();
        }
    }
    // The reward may be granted on the ad SDK's thread: the payment waits for the main thread,
    // and finds no level UI (pays nothing) once its scene is gone.
    MainThreadExecutor& executor = host().executor();
    const Ref<Robot_UiManager> self(this);
    AdManager::CheckRewardedAds([&executor, self] {
        executor.post([self] {
            if (Robot_UiManager* ui = self.get()) {
                ui->payBonus();
            }
        });
    });
}

void Robot_UiManager::payBonus() {
    if (bonusPaid_) {
        return;
    }
    bonusPaid_ = true;
    // On top of the flat win reward: the two together make the reward times the multiplier.
    const int multiply = claimedMultiply_ > 0 ? claimedMultiply_ : Multiply;
    const std::int64_t bonus = static_cast<std::int64_t>(kWinReward) * (std::max(multiply, 1) - 1);
    coins = addSaturated(coins, bonus);
    showCoins();
    host().prefs().setInt("Coin", coins);
    levelscore = addSaturated(levelscore, bonus);
    setLabel(Levelscoretext, std::to_string(levelscore));
    SoundCue::Play("purchase");
    setShown(bounsbtn, false);
    const int paid = winPaid_;
    winPaid_ = addSaturated(winPaid_, bonus);
    if (!revealed_) {
        return;  // the reveal counts up to it all
    }
    if (Entity* panel = winpanle.get()) {
        if (auto* counter = panel->getComponentInChildren<Robot_CountUp>()) {
            counter->countTo(paid, winPaid_, kCountUpSeconds);
        }
    }
}

void Robot_UiManager::RobotDinoAdd() {
    SoundCue::Play("click");
    startSequence(addino());
}

Sequence Robot_UiManager::retry() {
    co_await wait(0.3f);
    AdManager::ShowInterstitial();
    co_await wait(0.2f);
    restartScene();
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

// The tile the battle manager's placement would take.
bool Robot_UiManager::boardHasFreeTile() const {
    Robot_Merge* merge = Robot_Merge::Instance.get();
    return merge != nullptr && merge->firstFreeTile() != nullptr;
}

void Robot_UiManager::readBoardAtAttack() {
    const Robot_BotsManager* bots = Robot_BotsManager::instance.get();
    const Robot_Merge* board = Robot_Merge::Instance.get();
    if (bots == nullptr || board == nullptr) {
        return;
    }
    const LoseTip::Board seen = LoseTip::read(*bots, *board, coins, Total);
    attackValue_ = seen.player;
    attackEnemy_ = seen.enemy;
    gap_ = LoseTip::gap(seen.enemy, seen.player);
    tip_ = LoseTip::move(seen);
    int strongest = 0;
    for (int kind : seen.playerKinds) {
        strongest = std::max(strongest, kind + 1);
    }
    LevelProgress::recordKind(host().prefs(), strongest, static_cast<int>(board->dinos.size()));
}

// One win, one save: the purse, the level's best stars and the level reached land together or
// not at all, so leaving the panel any way (or closing the app under its ad) keeps the unlock.
void Robot_UiManager::saveWin() {
    PreferenceBatch save(host().prefs());
    host().prefs().setInt("Coin", coins);
    LevelProgress::recordStars(host().prefs(), host().activeSceneIndex(), stars_);
    if (counts_ && !counted_) {
        countLevel();
    }
}

Sequence Robot_UiManager::revealStars() {
    for (int lit = 0; lit <= stars_; ++lit) {
        setLabel(starsText, LevelProgress::starRow(lit));
        if (lit > 0) {
            SoundCue::Play(kStarSound);
        }
        if (lit < stars_) {
            co_await wait(kStarSeconds);
        }
    }
}

void Robot_UiManager::showCoins() {
    setLabel(CoinText, std::to_string(coins));
}

}  // namespace gf
