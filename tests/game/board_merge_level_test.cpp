// The board controller in the first level scene: its ladder holds every fighter kind, two scouts
// merge by dragging, and once the attack hides the board the controller lifts nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "MergeBoardFixture.h"
#include "battle/Robot_Bots.h"
#include "host/scene/TemplateRef.h"

namespace gf::test {
namespace {

class LevelBoard : public MergeBoardTest {
  protected:
    void SetUp() override { loadFirstLevel(); }
    Robot_grid& tileUnder(const Entity& fighter) {
        for (const auto& t : merge->gridsurface->children()) {
            if (t->position() == fighter.position()) {
                return *t->getComponent<Robot_grid>();
            }
        }
        ADD_FAILURE() << fighter.name() << " stands on no tile";
        return *merge->gridsurface->child(0)->getComponent<Robot_grid>();
    }
};

TEST_F(LevelBoard, TheLadderHoldsEveryFighterKindOfTheTemplatesOnce) {
    // The fighter templates are the ones tagged for a side.
    std::set<std::string> kinds;
    for (const auto& f :
         std::filesystem::directory_iterator(host().config().assetsDir + "/templates")) {
        std::ifstream in(f.path());
        const std::string tag = nlohmann::json::parse(in).value("tag", "");
        if (tag == "playerdino" || tag == "enemydino") {
            TemplateRef t = tpl("templates/" + f.path().filename().string());
            ASSERT_NE(t, nullptr);
            EXPECT_NE(t->prototype()->getComponent<Robot_Bots>(), nullptr) << t->path();
            kinds.insert(Robot_Merge::modelName(*t->prototype()));
        }
    }
    std::set<std::string> onLadder;
    for (const TemplateRef& t : merge->dinos) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(onLadder.insert(Robot_Merge::modelName(*t->prototype())).second)
            << t->path() << " repeats a kind";
        EXPECT_EQ(t->prototype()->tag(), "playerdino") << t->path();
    }
    EXPECT_EQ(onLadder, kinds);
    EXPECT_EQ(kinds.count(""), 0u) << "a fighter template without a model";
}

TEST_F(LevelBoard, TwoScoutsDraggedTogetherBecomeABrawlerOnTheTile) {
    Ref<Entity> held = find("PlayerScout1");
    Ref<Entity> occupant = find("PlayerScout2");
    ASSERT_TRUE(held && occupant);
    // Same kind, same row: the pointer carries the held one exactly over the other.
    ASSERT_EQ(held->position().z, occupant->position().z);
    Robot_grid& target = tileUnder(*occupant);
    const std::size_t before = manager->playerbots.size();

    dragAndDrop(*held, occupant->position());
    frames(1);

    EXPECT_FALSE(held);
    EXPECT_FALSE(occupant);
    Entity* merged = target.have.get();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(Robot_Merge::modelName(*merged), "BrawlerModel");
    EXPECT_EQ(merged->position(), target.entity().position());
    EXPECT_EQ(manager->playerbots.size(), before - 1);
    EXPECT_EQ(rosterCount(*merged), 1u);
}

TEST_F(LevelBoard, OnceTheBoardIsHiddenAPressLiftsNothing) {
    Entity* scout = find("PlayerScout1");
    ASSERT_NE(scout, nullptr);
    const Vec3 standing = scout->position();
    // What the attack does to the board.
    merge->gridsurface->setActive(false);

    pressOn(*scout);
    EXPECT_FALSE(merge->presentlift);
    EXPECT_EQ(scout->position(), standing);
    dragOver(standing + Vec3(1.2f, 0, 0));
    release();
    EXPECT_EQ(scout->position(), standing);
}

}  // namespace
}  // namespace gf::test
