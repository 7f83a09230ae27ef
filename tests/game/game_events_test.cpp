// The events that carry what a lower game folder has to tell the folders above it: listeners
// hear them at once in the order they were connected, a run set up by the game connects every
// one of them, and a run that ends leaves none behind for the next run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/GameTypes.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "battle/RunEvent.h"
#include "battle/SoundCue.h"
#include "board/Robot_Merge.h"
#include "flow/Robot_UiManager.h"

namespace gf::test {
namespace {

struct GameEvent {
    const char* name;
    std::function<bool()> empty;
};

const std::vector<GameEvent>& gameEvents() {
    static const std::vector<GameEvent> events = {
        {"Robot_Bots::settled", [] { return Robot_Bots::settled.empty(); }},
        {"Robot_Bots::hitLanded", [] { return Robot_Bots::hitLanded.empty(); }},
        {"Robot_BotsManager::decided", [] { return Robot_BotsManager::decided.empty(); }},
        {"Robot_BotsManager::grantsGone", [] { return Robot_BotsManager::grantsGone.empty(); }},
        {"Robot_BotsManager::freeTileWanted",
         [] { return Robot_BotsManager::freeTileWanted.empty(); }},
        {"Robot_Merge::lifted", [] { return Robot_Merge::lifted.empty(); }},
        {"Robot_Merge::merged", [] { return Robot_Merge::merged.empty(); }},
        {"Robot_UiManager::outcome", [] { return Robot_UiManager::outcome.empty(); }},
        {"SoundCue::wanted", [] { return SoundCue::wanted.empty(); }},
        {"SoundCue::switched", [] { return SoundCue::switched.empty(); }},
    };
    return events;
}

TEST(RunEvents, ListenersHearAtOnceInTheOrderTheyWereConnected) {
    static RunEvent<int, std::vector<std::string>&> event;
    std::vector<std::string> heard;
    {
        Host run(gameHostConfig());
        event.connect(run, [](int n, std::vector<std::string>& out) {
            out.push_back("first " + std::to_string(n));
        });
        event.connect(run, [](int n, std::vector<std::string>& out) {
            out.push_back("second " + std::to_string(n));
        });
        event.fire(1, heard);
        EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
        event.fire(2, heard);
        EXPECT_EQ(heard.size(), 4u);
    }
    heard.clear();
    event.fire(3, heard);  // the run is over: nobody listens
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(event.empty());
}

TEST(RunEvents, ARunSetUpByTheGameHearsEveryEventAndLeavesNoneBehind) {
    {
        Host run(gameHostConfig());
        registerGameTypes(run.types());
        connectGameEvents(run);
        for (const GameEvent& e : gameEvents()) {
            EXPECT_FALSE(e.empty()) << e.name << " has no listener";
        }
    }
    for (const GameEvent& e : gameEvents()) {
        EXPECT_TRUE(e.empty()) << e.name << " kept a listener of an ended run";
    }
}

}  // namespace
}  // namespace gf::test
