// The battle's class-wide slots across scenes: the first manager of a scene takes the manager
// slot and the next scene's manager takes it over (the rule every slot keeps: class_slots_test).
#include <gtest/gtest.h>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/builtins/Builtins.h"

namespace gf::test {
namespace {

class Slots : public GameFixture {};

TEST_F(Slots, TheFirstManagerOfASceneTakesTheSlotAndTheNextSceneTakesItOver) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f));
    auto json = scene.build();
    json["entities"].push_back({{"id", 2000},
                                {"name", "SecondManager"},
                                {"components", {{{"type", "Robot_BotsManager"}}}}});
    ASSERT_TRUE(loadSceneJson(json));
    EXPECT_EQ(Robot_BotsManager::instance.get(), component<Robot_BotsManager>("BattleManager"));
    EXPECT_EQ(Robot_Bots::instance.get(), component<Robot_Bots>("P"));
    frames(1);
    EXPECT_EQ(Robot_BotsManager::instance->playerbots.size(), 1u);
    EXPECT_TRUE(component<Robot_BotsManager>("SecondManager")->playerbots.empty());

    BattleScene next;
    ASSERT_TRUE(loadSceneJson(next.build()));
    ASSERT_NE(Robot_BotsManager::instance.get(), nullptr);
    EXPECT_EQ(Robot_BotsManager::instance.get(), component<Robot_BotsManager>("BattleManager"));
    EXPECT_TRUE(Robot_BotsManager::instance->playerbots.empty());
    EXPECT_TRUE(Robot_Bots::instance.isNone());  // its fighter went with the old scene
}

}  // namespace
}  // namespace gf::test
