// Placement of new player fighters: the first free tile in child order gets one, 0.25 above it,
// and the fighter claims the tile on its own first frame; granted fighters are counted down and
// the add button goes when none is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_grid.h"

namespace gf::test {
namespace {

class Placement : public GameFixture {
  protected:
    Robot_BotsManager& manager() { return *Robot_BotsManager::instance; }
    Robot_grid* tile(const std::string& name) { return component<Robot_grid>(name); }
    // Three tiles whose child order is not their order in space; "Held0" and "Held1" stand on
    // the first two.
    void loadBoard(int addhowmany, bool thirdTileHeld = false) {
        BattleScene scene({.addhowmany = addhowmany});
        scene.tile("T0", Vec3(4, 0, 0));
        scene.tile("T1", Vec3(-4, 0, 0));
        scene.tile("T2", Vec3(0, 0, 2));
        scene.fighter("Held0", "playerdino", Vec3(4, 0, 0));
        scene.fighter("Held1", "playerdino", Vec3(-4, 0.25f, 0));
        if (thirdTileHeld) {
            scene.fighter("Held2", "playerdino", Vec3(0, 0, 2));
        }
        ASSERT_TRUE(loadSceneJson(scene.build()));
        frames(1);
        ASSERT_EQ(tile("T0")->have.get(), find("Held0"));
        ASSERT_EQ(tile("T1")->have.get(), find("Held1"));
    }
    // Player fighters that the scene did not bring.
    std::vector<Entity*> newcomers() {
        std::vector<Entity*> out;
        for (Entity* e : host().findAllWithTag("playerdino")) {
            if (e->name().rfind("Held", 0) != 0 && !e->destroyRequested()) {
                out.push_back(e);
            }
        }
        return out;
    }
    bool addButtonShown() { return find("AddButton") != nullptr; }
};

TEST_F(Placement, GoesToTheFirstFreeTileInChildOrderAndClaimsItOnItsFirstFrame) {
    loadBoard(0);
    manager().Robotbuyadino();
    ASSERT_EQ(newcomers().size(), 1u);
    Entity* placed = newcomers()[0];
    EXPECT_EQ(placed->position(), Vec3(0, 0.25f, 2));
    EXPECT_EQ(placed->parent(), nullptr);
    EXPECT_TRUE(tile("T2")->isFree());  // claimed only on the newcomer's first frame
    frames(1);
    EXPECT_EQ(placed->position(), Vec3(0, 0, 2));
    EXPECT_EQ(tile("T2")->have.get(), placed);
    EXPECT_EQ(manager().playerbots.back().get(), placed);
    EXPECT_EQ(manager().addhowmany, 0);  // a bought fighter is not counted
}

TEST_F(Placement, ATileWhoseFighterWasDestroyedCountsAsFree) {
    loadBoard(0);
    host().destroy(*find("Held0"));
    frames(1);
    manager().Robotbuyadino();
    ASSERT_EQ(newcomers().size(), 1u);
    EXPECT_EQ(newcomers()[0]->position(), Vec3(4, 0.25f, 0));
}

TEST_F(Placement, NoFreeTilePlacesNothing) {
    loadBoard(2, true);
    manager().Robotbuyadino();
    manager().Robotaddadino();
    EXPECT_TRUE(newcomers().empty());
    EXPECT_EQ(manager().addhowmany, 2);
    EXPECT_TRUE(addButtonShown());
}

TEST_F(Placement, GrantedFightersCountDownAndTheAddButtonGoesAtZero) {
    loadBoard(2);
    ASSERT_TRUE(addButtonShown());
    manager().Robotaddadino();
    EXPECT_EQ(manager().addhowmany, 1);
    EXPECT_TRUE(addButtonShown());
    frames(1);  // the first newcomer takes T2
    host().destroy(*find("Held1"));
    frames(1);
    manager().Robotaddadino();  // the second goes to T1, freed by the destruction
    EXPECT_EQ(manager().addhowmany, 0);
    EXPECT_FALSE(addButtonShown());  // in the same call
    EXPECT_EQ(newcomers().size(), 2u);
    frames(1);
    EXPECT_EQ(tile("T1")->have.get(), newcomers()[1]);
}

TEST_F(Placement, NothingIsGrantedAtZeroOrBelow) {
    for (int grants : {0, -3}) {
        SCOPED_TRACE(grants);
        loadBoard(grants);
        // Whatever the first frame did to the button, the call itself leaves it alone.
        for (Entity* e : host().roots()) {
            if (e->name() == "AddButton") {
                e->setActive(true);
            }
        }
        manager().Robotaddadino();
        EXPECT_TRUE(newcomers().empty());
        EXPECT_EQ(manager().addhowmany, grants);
        EXPECT_TRUE(addButtonShown());
    }
}

TEST_F(Placement, TheManagersFirstFrameHidesTheAddButtonOnlyAtZero) {
    for (int grants : {0, 1, -1}) {
        SCOPED_TRACE(grants);
        loadBoard(grants);
        EXPECT_EQ(addButtonShown(), grants != 0);
    }
}

TEST_F(Placement, TwoPlacementsInOneFrameShareATile) {
    loadBoard(0);
    manager().Robotbuyadino();
    manager().Robotbuyadino();
    std::vector<Entity*> placed = newcomers();
    ASSERT_EQ(placed.size(), 2u);
    frames(1);
    EXPECT_EQ(placed[0]->position(), Vec3(0, 0, 2));
    EXPECT_EQ(placed[1]->position(), Vec3(0, 0, 2));
    EXPECT_EQ(tile("T2")->have.get(), placed[1]);  // the later first frame wins
}

}  // namespace
}  // namespace gf::test
