// Releasing a held fighter: onto a free tile, back onto its own tile, or off the board, where it
// goes back to where it was lifted from.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "MergeBoardFixture.h"
#include "host/nav/NavMeshAgent.h"

namespace gf::test {
namespace {

using Drop = MergeBoardTest;

// A visible turn about the vertical axis, so that a drop which reset the fighter to its unrotated
// state would fail the rotation checks.
const Quat kTurned = glm::angleAxis(glm::radians(70.0f), Vec3(0, 1, 0));

TEST_F(Drop, AFighterReleasedOverAFreeTileStandsExactlyOnItAndKeepsItsRotation) {
    loadBoard();
    Entity* scout = spawn(kScout, 0);
    scout->setRotation(kTurned);
    // Read back from the entity because the later comparison is exact.
    const Quat turned = scout->rotation();

    // Let go 0.3 off the middle of tile 2, yet the position expected below is the tile's own: the
    // drop snaps the fighter to it.
    dragAndDrop(*scout, tileSpot(2) + Vec3(0.3f, 0, 0));

    EXPECT_EQ(scout->position(), tileEntity(2).position());
    EXPECT_EQ(scout->rotation(), turned);
    EXPECT_EQ(tile(2).have.get(), scout);
    EXPECT_TRUE(tile(0).isFree());
    EXPECT_FALSE(merge->presentlift);
    // The agent has to stay off after the drop too; these frames would show it switching on again
    // or moving the fighter off the spot.
    frames(3);
    EXPECT_FALSE(scout->getComponent<NavMeshAgent>()->enabled());
    EXPECT_EQ(scout->position(), tileEntity(2).position());
}

TEST_F(Drop, AFighterReleasedOverItsOwnTileStandsThereAgain) {
    loadBoard();
    Entity* scout = spawn(kScout, 1);
    pressOn(*scout);
    release();
    EXPECT_EQ(scout->position(), tileEntity(1).position());
    EXPECT_EQ(tile(1).have.get(), scout);
    EXPECT_FALSE(merge->presentlift);
}

TEST_F(Drop, AReleaseIsJudgedWhereTheLastDragLeftTheFighter) {
    loadBoard();
    Entity* scout = spawn(kScout, 0);
    pressOn(*scout);
    dragOver(tileSpot(2));
    // The release frame's own movement (towards tile 3) is not followed.
    pointer(PointerPhase::Up, heldOver(tileSpot(3)));
    EXPECT_EQ(scout->position(), tileEntity(2).position());
    EXPECT_EQ(tile(2).have.get(), scout);
    EXPECT_TRUE(tile(3).isFree());
}

TEST_F(Drop, AFighterReleasedOffTheBoardGoesBackUnraisedToItsTile) {
    struct Case {
        const char* what;
        Vec3 spot;
    };
    const Case cases[] = {
        {"over the ground", Vec3(5, 0, 0)},
        {"over nothing at all", Vec3(40, 0, 0)},
    };
    // Each case reloads the board, so entities found in the previous round must not be used in the
    // next.
    for (const Case& c : cases) {
        loadBoard();
        Entity* scout = spawn(kScout, 1);
        scout->setRotation(kTurned);
        const Quat turned = scout->rotation();
        // Taken before the press, so it is the height on the tile. A fighter put back at its held
        // height would be 0.55 too high.
        const Vec3 standing = scout->position();

        dragAndDrop(*scout, c.spot);

        EXPECT_EQ(merge->liftedfrom, standing) << c.what;
        EXPECT_EQ(scout->position(), standing) << c.what;
        EXPECT_EQ(scout->rotation(), turned) << c.what;
        EXPECT_EQ(tile(1).have.get(), scout) << c.what;
        EXPECT_FALSE(merge->presentlift) << c.what;
        EXPECT_FALSE(scout->getComponent<NavMeshAgent>()->enabled()) << c.what;
    }
}

TEST_F(Drop, AFighterLiftedFromOffTheBoardGoesBackWithoutClaimingATile) {
    loadBoard();
    // Placed directly rather than with spawn, which puts a fighter on a tile; here there is no
    // tile for the press to remember.
    Ref<Entity> scout = host().instantiate(*tpl(kScout), Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    frames(1);
    const Vec3 standing = scout->position();
    pressOn(*scout);
    EXPECT_FALSE(merge->fromlift);
    dragOver(Vec3(6, 0, 0));
    release();
    EXPECT_EQ(scout->position(), standing);
    for (int i = 0; i < kTiles; ++i) {
        EXPECT_TRUE(tile(i).isFree()) << "tile " << i;
    }
}

// Tile 2 names the very fighter being held. Compared by kind alone it would match itself, and a
// scout has a next kind, so the drop would merge it away.
TEST_F(Drop, ATileStillNamingTheHeldFighterTakesItBackInsteadOfMergingWithIt) {
    loadBoard();
    Entity* scout = spawn(kScout, 0);
    // The handle reads as none once the fighter is destroyed, so the assertion on it below guards
    // the uses of the raw pointer.
    Ref<Entity> kept = scout;
    tile(2).have = scout;  // left over from the scene, say
    dragAndDrop(*scout, tileSpot(2));
    frames(1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(scout->position(), tileEntity(2).position());
    EXPECT_EQ(tile(2).have.get(), scout);
    EXPECT_EQ(rosterCount(*scout), 1u);
    EXPECT_EQ(manager->playerbots.size(), 1u);
}

}  // namespace
}  // namespace gf::test
