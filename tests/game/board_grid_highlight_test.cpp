// Tile highlight: the tile lights for 0.05 s per refresh and puts itself out on the first frame
// whose countdown goes below zero; the two materials are the battle manager's.
#include <gtest/gtest.h>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_grid.h"
#include "host/render/MeshRenderer.h"

namespace gf::test {
namespace {

class TileHighlight : public GameFixture {
  protected:
    void SetUp() override {
        BattleScene scene;
        // Whatever the scene holds, the first frame makes the highlight 0.05 s long.
        scene.tile("T0", Vec3(0.0f), {{"time", 3.0}, {"resettime", 9.0}});
        ASSERT_TRUE(loadSceneJson(scene.build()));
        tile = component<Robot_grid>("T0");
        renderer = find("T0")->getComponent<MeshRenderer>();
        manager = Robot_BotsManager::instance.get();
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(manager, nullptr);
    }
    bool showsLit() const { return renderer->sharedMaterial() == manager->greengrid.get(); }
    bool showsPlain() const { return renderer->sharedMaterial() == manager->planegrid.get(); }

    Robot_grid* tile = nullptr;
    MeshRenderer* renderer = nullptr;
    Robot_BotsManager* manager = nullptr;
};

TEST_F(TileHighlight, TakesItsLayerOnCreationAndItsLengthOnTheFirstFrame) {
    EXPECT_EQ(find("T0")->layer(), 6);
    EXPECT_FLOAT_EQ(tile->time, 3.0f);
    frames(1);
    EXPECT_FLOAT_EQ(tile->time, 0.05f);
    EXPECT_FLOAT_EQ(tile->resettime, 0.05f);
    EXPECT_FALSE(tile->a);
}

TEST_F(TileHighlight, GoesOutOnTheFirstFrameWhoseCountdownIsBelowZero) {
    frames(1);
    tile->Robotgreenpanle();
    EXPECT_TRUE(tile->a);
    EXPECT_TRUE(showsLit());
    // 0.05 - 0.02 - 0.02 stays above zero; the third frame takes it below.
    frames(2, 0.02f);
    EXPECT_TRUE(tile->a);
    EXPECT_TRUE(showsLit());
    frames(1, 0.02f);
    EXPECT_FALSE(tile->a);
    EXPECT_TRUE(showsPlain());
    EXPECT_FLOAT_EQ(tile->time, tile->resettime);
}

TEST_F(TileHighlight, ACountdownLandingOnZeroStaysLitOneMoreFrame) {
    frames(1);
    tile->Robotgreenpanle();
    frames(2, 0.025f);  // 0.05 - 2 * 0.025 is exactly 0 in float
    EXPECT_EQ(tile->time, 0.0f);
    EXPECT_TRUE(tile->a);
    frames(1, 0.025f);
    EXPECT_FALSE(tile->a);
}

TEST_F(TileHighlight, StaysLitWhileRefreshedEveryFrame) {
    frames(1);
    for (int i = 0; i < 20; ++i) {
        tile->Robotgreenpanle();
        frames(1, 0.04f);
        ASSERT_TRUE(tile->a) << "frame " << i;
    }
    frames(2, 0.04f);
    EXPECT_FALSE(tile->a);
}

TEST_F(TileHighlight, PuttingOutAPlainTileSetsThePlainMaterialAgain) {
    frames(1);
    renderer->setSharedMaterial(manager->greengrid);  // whatever it showed before
    tile->Robotgridpanel();
    EXPECT_FALSE(tile->a);
    EXPECT_TRUE(showsPlain());
    EXPECT_FLOAT_EQ(tile->time, tile->resettime);
}

TEST_F(TileHighlight, AFighterDestroyedOnItLeavesTheTileFree) {
    frames(1);
    Entity& fighter = host().createEntity("Gone");
    tile->have = &fighter;
    EXPECT_FALSE(tile->isFree());
    host().destroy(fighter);
    EXPECT_FALSE(tile->isFree());  // the destruction completes at the end of the frame
    frames(1);
    EXPECT_TRUE(tile->isFree());
}

}  // namespace
}  // namespace gf::test
