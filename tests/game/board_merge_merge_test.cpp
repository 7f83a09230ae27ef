// Merging: two fighters of one kind become one of the next kind on the ladder; every other pair
// stays as it was. Also the ladder lookup on its own.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "MergeBoardFixture.h"
#include "battle/Robot_Bots.h"
#include "host/scene/TemplateRef.h"

namespace gf::test {
namespace {

using Merge = MergeBoardTest;

TEST_F(Merge, TwoOfAKindBecomeOneOfTheNextKindThatClaimsTheTileOnItsFirstFrame) {
    loadBoard();
    Ref<Entity> held = spawn(kScout, 0);
    Ref<Entity> occupant = spawn(kScout, 2);
    // A bystander: the roster counts 3, drops to 1 when the pair goes and rises to 2 when the
    // merged fighter joins, so losing the wrong fighter would show.
    spawn(kTitan, 3);
    // Only the occupant is turned, which tells its rotation apart from the held fighter's when the
    // merged one is checked.
    const Quat turned = glm::angleAxis(glm::radians(120.0f), Vec3(0, 1, 0));
    occupant->setRotation(turned);
    const Quat occupantRotation = occupant->rotation();
    ASSERT_EQ(manager->playerbots.size(), 3u);

    dragAndDrop(*held, tileSpot(2));

    // The release frame: both are gone, the new one stands 0.15 above the tile, not yet counted.
    EXPECT_FALSE(held);
    EXPECT_FALSE(occupant);
    EXPECT_EQ(manager->playerbots.size(), 1u);
    Entity* merged = find("Brawler");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->tag(), "playerdino");
    EXPECT_EQ(Robot_Merge::modelName(*merged), "BrawlerModel");
    EXPECT_EQ(merged->position(), tileEntity(2).position() + Vec3(0, 0.15f, 0));
    EXPECT_EQ(merged->rotation(), occupantRotation);
    // The tile is free between the occupant's removal and the new fighter's first frame, when that
    // fighter claims it.
    EXPECT_TRUE(tile(2).isFree());
    EXPECT_TRUE(tile(0).isFree());
    EXPECT_FALSE(merge->presentlift);

    // Its first frame: it joins the roster and settles onto the tile.
    frames(1);
    EXPECT_EQ(manager->playerbots.size(), 2u);
    EXPECT_EQ(rosterCount(*merged), 1u);
    EXPECT_EQ(merged->position(), tileEntity(2).position());
    EXPECT_EQ(tile(2).have.get(), merged);
    EXPECT_TRUE(tile(0).isFree());
}

TEST_F(Merge, PairsThatCannotMergeStayAndTheHeldOneGoesBack) {
    struct Case {
        const char* what;
        const char* held;
        const char* occupant;
    };
    // A merge needs equal kinds and a next kind. The first two pairs fail on the kind, the titans
    // match but end the ladder.
    const Case cases[] = {
        {"different kinds", kScout, kBrawler},
        {"different kinds, stronger held", kTitan, kBrawler},
        {"two of the last kind", kTitan, kTitan},
    };
    for (const Case& c : cases) {
        loadBoard();
        Ref<Entity> held = spawn(c.held, 0);
        Ref<Entity> occupant = spawn(c.occupant, 2);
        const Vec3 standing = held->position();

        dragAndDrop(*held, tileSpot(2));
        // One more frame, so that a fighter wrongly created by the drop would have joined the
        // roster before it is counted.
        frames(1);

        ASSERT_TRUE(held) << c.what;
        ASSERT_TRUE(occupant) << c.what;
        EXPECT_EQ(held->position(), standing) << c.what;
        EXPECT_EQ(tile(0).have.get(), held.get()) << c.what;
        EXPECT_EQ(tile(2).have.get(), occupant.get()) << c.what;
        EXPECT_EQ(occupant->position(), tileEntity(2).position()) << c.what;
        EXPECT_EQ(manager->playerbots.size(), 2u) << c.what;
    }
}

TEST_F(Merge, TheLadderNamesTheNextKindByModelName) {
    loadBoard();
    Entity* scout = spawn(kScout, 0);
    Entity* brawler = spawn(kBrawler, 1);
    Entity* titan = spawn(kTitan, 2);
    Entity* enemyScout = spawn(kEnemyScout, 3);
    // The enemy scout has the same model name as the player's, so it counts as the same kind in
    // the lookup.
    const TemplateRef s = tpl(kScout), b = tpl(kBrawler), t = tpl(kTitan);
    const TemplateRef e = tpl(kEnemyScout);

    struct Case {
        const char* what;
        std::vector<TemplateRef> ladder;
        const Entity* dino;
        // Null means there is nothing to merge into.
        TemplateRef next;
    };
    // The answer is the entry after the first one whose model name matches. In {s, t, s, b} a
    // scout matches entry 0 and gets t, not the b after the second s. The last row passes the
    // prototype of s itself: entry 0 is that same object and is passed over, b differs, e matches
    // by name, so the result is t. A spawned scout is a different object from the prototype, so
    // entry 0 does match it in the first row.
    const Case cases[] = {
        {"scout", {s, b, t}, scout, b},
        {"brawler", {s, b, t}, brawler, t},
        {"titan, the last kind", {s, b, t}, titan, nullptr},
        {"the side plays no part", {s, b, t}, enemyScout, b},
        {"kind missing from the ladder", {b, t}, scout, nullptr},
        {"empty ladder", {}, scout, nullptr},
        {"ladder of one", {s}, scout, nullptr},
        {"the first of two equal names decides", {s, t, s, b}, scout, t},
        {"an unset entry is no kind", {nullptr, s, b}, scout, b},
        {"the template itself is skipped", {s, b, e, t}, s->prototype(), t},
    };
    // The lookup reads the controller's current ladder, so replacing it is enough and one loaded
    // board serves every row.
    for (const Case& c : cases) {
        merge->dinos = c.ladder;
        EXPECT_EQ(merge->Robotgetdinoandmerge(*c.dino), c.next) << c.what;
    }
}

TEST_F(Merge, TheFirstControllerOfASceneKeepsTheSlotAndTheNextSceneTakesItOver) {
    // A second controller on an entity of its own, loaded into the same scene as the board's.
    nlohmann::json extra = {{{"id", 91},
                             {"name", "SecondBoard"},
                             {"components", {{{"type", "Robot_Merge"}, {"gridsurface", 3}}}}}};
    loadBoard(extra);
    Entity* first = find("BoardSurface");
    EXPECT_EQ(Robot_Merge::Instance.get(), first->getComponent<Robot_Merge>());
    loadBoard();
    // Looked up afresh, since the entity found before belonged to the scene just replaced.
    EXPECT_EQ(Robot_Merge::Instance.get(), find("BoardSurface")->getComponent<Robot_Merge>());
}

}  // namespace
}  // namespace gf::test
