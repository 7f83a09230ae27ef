// The menu loader: menu and banner on the first frame; play shows the loading panel for 2.5 s,
// then loads the stored level scene (a stored value outside 1..14 is redrawn and stored).
#include "flow/Robot_levelloder.h"

#include "ads/AdManager.h"
#include "board/UiShow.h"
#include "flow/EndlessDraw.h"
#include "flow/LevelProgress.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceBatch.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

namespace {

constexpr float kLoadingSeconds = 2.5f;

}  // namespace

void Robot_levelloder::declare(TypeDecl<Robot_levelloder>& d) {
    d.field("Menu", &Robot_levelloder::Menu);
    d.field("Loading", &Robot_levelloder::Loading);
    d.field("level", &Robot_levelloder::level);
    d.op("RobotGameplay", &Robot_levelloder::RobotGameplay);
    d.op("RobotReplay", &Robot_levelloder::RobotReplay);
}

void Robot_levelloder::onStart() {
    setShown(Menu, true);
    setShown(Loading, false);
    level = host().prefs().getInt("level", 1);
    AdManager::ShowBanner(BannerAdPosition::TOP);
}

void Robot_levelloder::RobotGameplay() {
    replay_ = 0;
    setShown(Menu, false);
    setShown(Loading, true);
    startSequence(loadRobot());
}

void Robot_levelloder::RobotReplay(int scene) {
    if (scene < LevelProgress::kFirstLevel || scene >= LevelProgress::kLevelsEnd) {
        return;
    }
    replay_ = scene;
    setShown(Menu, false);
    setShown(Loading, true);
    startSequence(loadRobot());
}

Sequence Robot_levelloder::loadRobot() {
    co_await wait(kLoadingSeconds);
    requestLevel();
    // The scene changes at the end of this frame, and this loader goes with the menu. Still here
    // a frame later, the level could not be loaded (the notice says why): the menu comes back
    // rather than a loading panel that never ends.
    co_await wait(0.0f);
    setShown(Loading, false);
    setShown(Menu, true);
}

void Robot_levelloder::requestLevel() {
    PreferenceStore& prefs = host().prefs();
    if (replay_ != 0) {
        prefs.setInt(LevelProgress::kReplayKey, replay_);
        host().requestSceneLoad(replay_);
        return;
    }
    PreferenceBatch save(prefs);  // the stale replay mark goes with the level's write
    if (prefs.hasKey(LevelProgress::kReplayKey)) {
        prefs.deleteKey(LevelProgress::kReplayKey);  // a stale mark from a replay left early
    }
    // Below 1 would be the menu or no scene at all: a damaged store gets a fresh draw too.
    if (level >= LevelProgress::kLevelsEnd || level < LevelProgress::kFirstLevel) {
        level = EndlessDraw::levelFor(host(), prefs.getInt("levelnum", 1));
    }
    host().requestSceneLoad(level);
    prefs.setInt("level", level);
}

}  // namespace gf
