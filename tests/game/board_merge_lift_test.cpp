// Pressing and dragging: what a press lifts (and what it must not), and how a held fighter
// follows the pointer with the tile under it lit.
#include <gtest/gtest.h>

#include "MergeBoardFixture.h"
#include "host/nav/NavMeshAgent.h"

namespace gf::test {
namespace {

using Lift = MergeBoardTest;

TEST_F(Lift, APressRaisesTheFighterFreesItsTileAndLightsItInTheSameFrame) {
    loadBoard();
    Entity* scout = spawn(kScout, 1);
    ASSERT_EQ(tile(1).have.get(), scout);
    const Vec3 standing = scout->position();

    pressOn(*scout);

    EXPECT_EQ(merge->presentlift.get(), scout);
    EXPECT_EQ(merge->liftedfrom, standing);
    EXPECT_EQ(merge->fromlift.get(), &tileEntity(1));
    EXPECT_TRUE(tile(1).isFree());
    EXPECT_FALSE(scout->getComponent<NavMeshAgent>()->enabled());
    // The drag step of the press frame leaves it where the press raised it.
    EXPECT_NEAR(scout->position().x, standing.x, 1e-4f);
    EXPECT_NEAR(scout->position().z, standing.z, 1e-4f);
    EXPECT_FLOAT_EQ(scout->position().y, standing.y + 0.55f);
    EXPECT_TRUE(tile(1).a);
}

TEST_F(Lift, AHeldFighterSlidesAtItsRaisedHeightAndLightsTheTileUnderIt) {
    loadBoard();
    Entity* scout = spawn(kScout, 0);
    pressOn(*scout);

    dragOver(tileSpot(2));
    EXPECT_NEAR(scout->position().x, tileSpot(2).x, 1e-3f);
    EXPECT_NEAR(scout->position().z, tileSpot(2).z, 1e-3f);
    EXPECT_FLOAT_EQ(scout->position().y, 0.55f);
    EXPECT_TRUE(tile(2).a);

    // Held still over tile 2: it stays lit while tile 0's light runs out on its own.
    frames(4);
    EXPECT_TRUE(tile(2).a);
    EXPECT_FALSE(tile(0).a);
}

TEST_F(Lift, TheProbeFromAHeldFighterFindsATileThatAnotherFighterStandsOn) {
    loadBoard();
    Entity* held = spawn(kScout, 0);
    spawn(kBrawler, 2);
    pressOn(*held);
    // Anywhere over the occupied tile: above the occupant's middle and near the tile's edges.
    for (Vec3 nudge : {Vec3(0), Vec3(0.3f, 0, 0), Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0)}) {
        dragOver(tileSpot(0));
        frames(4);  // tile 2's light runs out while the fighter is elsewhere
        ASSERT_FALSE(tile(2).a);
        dragOver(tileSpot(2) + nudge);
        EXPECT_TRUE(tile(2).a) << "nudged by " << nudge.x;
    }
}

TEST_F(Lift, APressOnAnythingButAnUncoveredPlayerFighterLiftsNothing) {
    // A wall between the camera and the fighter on tile 3.
    const Vec3 wallAt(tileSpot(3).x, 1.5f, -1.5f);
    loadBoard({{{"id", 90},
                {"name", "Wall"},
                {"position", {wallAt.x, wallAt.y, wallAt.z}},
                {"components", {{{"type", "BoxCollider"}, {"size", {1.5, 3, 0.2}}}}}}});
    Entity* enemy = spawn(kEnemyScout, 0);
    Entity* hidden = spawn(kScout, 3);
    const Vec3 enemyAt = enemy->position();
    const Vec3 hiddenAt = hidden->position();

    struct Case {
        const char* what;
        Vec2 at;
    };
    const Case cases[] = {
        {"an enemy fighter", heldOver(enemyAt)},
        {"a fighter behind a wall", heldOver(hiddenAt)},
        {"a free tile", screenOf(tileSpot(1))},
        {"the ground", screenOf(Vec3(0, 0, 5))},
        {"the sky", Vec2(360, 5)},
    };
    for (const Case& c : cases) {
        pointer(PointerPhase::Down, c.at);
        EXPECT_FALSE(merge->presentlift) << c.what;
        release();
        EXPECT_EQ(enemy->position(), enemyAt) << c.what;
        EXPECT_EQ(hidden->position(), hiddenAt) << c.what;
        EXPECT_EQ(tile(0).have.get(), enemy) << c.what;
        EXPECT_EQ(tile(3).have.get(), hidden) << c.what;
    }
}

}  // namespace
}  // namespace gf::test
