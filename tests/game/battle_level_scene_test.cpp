// Every level scene comes to life: the battle manager takes its slot, every fighter joins its
// roster and the players stand on tiles; the camera shows the whole field with every enemy's meter
// clear of the labels and of the other meters; the attack runs the battle to one outcome.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameFixture.h"
#include "battle/CombatValue.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "board/Robot_grid.h"
#include "flow/Robot_UiManager.h"
#include "host/physics/BoxCollider.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/TemplateRef.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace gf::test {
namespace {

// Each test loads one level through SetUp and runs a single frame, because fighters claim their
// tiles in that frame and the checks read the result. The manager and board pointers are fetched
// after it from the scene's own instances. Three tests inspect the level as it stands before the
// attack: rosters and tiles, the ladder of merge kinds, and what the camera shows. The last one
// starts the attack and steps frames until the manager reports the battle over.
class LevelScene : public GameFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        char file[32];
        // Level numbers are padded to two digits, so level 7 loads scenes/07_level.json.
        std::snprintf(file, sizeof file, "scenes/%02d_level.json", GetParam());
        ASSERT_TRUE(loadScene(file, GetParam()));
        frames(1);
        manager = Robot_BotsManager::instance.get();
        board = Robot_Merge::Instance.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers and the grid surface without checking again.
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(board, nullptr);
        ASSERT_NE(board->gridsurface.get(), nullptr);
    }
    Robot_BotsManager* manager = nullptr;
    Robot_Merge* board = nullptr;
};

TEST_P(LevelScene, FillsTheRostersAndSettlesThePlayersOnTiles) {
    Entity& surface = *board->gridsurface;
    ASSERT_GE(surface.childCount(), 12u);
    // Gathers the fighters that tiles claim; below, each player must be among them and no enemy
    // may be.
    std::set<const Entity*> held;
    for (std::size_t i = 0; i < surface.childCount(); ++i) {
        Entity& tile = *surface.child(i);
        SCOPED_TRACE(tile.name());
        EXPECT_EQ(tile.tag(), "grid");
        ASSERT_NE(tile.getComponent<Robot_grid>(), nullptr);
        EXPECT_NE(tile.getComponent<BoxCollider>(), nullptr);
        EXPECT_NE(tile.getComponent<MeshRenderer>(), nullptr);
        if (Entity* f = tile.getComponent<Robot_grid>()->have.get()) {
            // The match is exact, height included: a claimed fighter sits at the tile's own
            // position, not above it.
            EXPECT_EQ(f->position(), tile.position());
            held.insert(f);
        }
    }
    const auto players = host().findAllWithTag("playerdino");
    const auto enemies = host().findAllWithTag("enemydino");
    ASSERT_GE(players.size(), 2u);
    ASSERT_GE(enemies.size(), 2u);
    // Compares sizes only: a missing or doubled entry shows up here, a wrong one does not.
    EXPECT_EQ(manager->playerbots.size(), players.size());
    EXPECT_EQ(manager->enemybots.size(), enemies.size());
    for (Entity* p : players) {
        EXPECT_TRUE(held.count(p)) << p->name() << " stands on no tile";
        EXPECT_EQ(p->getComponent<Robot_Bots>()->meter->color, manager->PlayerColor);
    }
    for (Entity* e : enemies) {
        EXPECT_FALSE(held.count(e)) << e->name() << " stands on a tile";
        EXPECT_EQ(e->getComponent<Robot_Bots>()->meter->color, manager->BotColor);
    }
    EXPECT_NE(manager->planegrid, nullptr);
    EXPECT_NE(manager->greengrid, nullptr);
    EXPECT_NE(manager->addthisdino, nullptr);
    EXPECT_GE(manager->addhowmany, 1);
}

TEST_P(LevelScene, TheMergeLadderRisesInStrength) {
    ASSERT_EQ(board->dinos.size(), 6u);
    // The starting values let the first kind pass: its power need only be below 1e9, and its fill
    // and combat value above zero.
    float lastPower = 1e9f;
    float lastFill = 0.0f;
    double lastValue = 0.0;
    for (const TemplateRef& kind : board->dinos) {
        ASSERT_NE(kind, nullptr);
        const Entity* proto = kind->prototype();
        SCOPED_TRACE(kind->path());
        EXPECT_EQ(proto->tag(), "playerdino");
        const auto* bots = proto->getComponent<Robot_Bots>();
        ASSERT_NE(bots, nullptr);
        ASSERT_NE(bots->meter.get(), nullptr);
        // Stronger means hitting at least as often and lasting longer, one of them strictly.
        EXPECT_LE(bots->power, lastPower);
        EXPECT_GE(bots->meter->fillAmount(), lastFill);
        // Must run before lastPower and lastFill are overwritten, or the strict comparison could
        // never hold.
        EXPECT_TRUE(bots->power < lastPower || bots->meter->fillAmount() > lastFill);
        lastPower = bots->power;
        // Chained over six kinds, the last is worth more than 32 times the first.
        lastFill = bots->meter->fillAmount();
        // One of a kind is worth more than two of the kind below: every merge pays.
        EXPECT_GT(CombatValue::of(*bots), 2.0 * lastValue);
        lastValue = CombatValue::of(*bots);
        EXPECT_FALSE(Robot_Merge::modelName(*proto).empty());
    }
}

TEST_P(LevelScene, TheCameraShowsTheWholeBoardAndEveryFighter) {
    Camera* camera = Camera::main(host());
    ASSERT_NE(camera, nullptr);
    auto onScreen = [&](Vec3 world, const std::string& what) {
        Vec3 s = camera->worldToScreenPoint(world);
        // Depth is checked too, since a point behind the camera can still project to coordinates
        // inside the 720 by 1280 screen.
        EXPECT_GT(s.z, 0.0f) << what;
        EXPECT_TRUE(s.x >= 0 && s.x <= 720 && s.y >= 0 && s.y <= 1280)
            << what << " at " << s.x << ", " << s.y;
    };
    Entity& surface = *board->gridsurface;
    for (std::size_t i = 0; i < surface.childCount(); ++i) {
        Vec3 c = surface.child(i)->position();
        // Corners lie 0.55 from the centre, so a 1.1 wide square is tested; a centre alone could
        // pass with the tile's edge cut off.
        for (Vec3 corner : {Vec3(-0.55f, 0, -0.55f), Vec3(0.55f, 0, 0.55f), Vec3(-0.55f, 0, 0.55f),
                            Vec3(0.55f, 0, -0.55f)}) {
            onScreen(c + corner, surface.child(i)->name());
        }
    }
    // Meters as drawn: a box of the canvas's size around the point it follows.
    struct Box {
        std::string name;
        // In screen units with y growing downward, so top is the smaller number.
        float left, top, right, bottom;
    };
    std::vector<Box> meters;
    for (const char* tag : {"playerdino", "enemydino"}) {
        for (Entity* f : host().findAllWithTag(tag)) {
            onScreen(f->position(), f->name());
            const Canvas* canvas = f->getComponentInChildren<Canvas>();
            ASSERT_NE(canvas, nullptr) << f->name();
            const Vec3 s = camera->worldToScreenPoint(f->position() + canvas->followOffset);
            onScreen(f->position() + canvas->followOffset, f->name() + " meter");
            // Only enemy meters are kept for the overlap checks; for a player's meter, just the
            // centre must be on screen.
            if (f->compareTag("enemydino")) {
                meters.push_back({f->name(), s.x - canvas->size.x / 2, s.y - canvas->size.y / 2,
                                  s.x + canvas->size.x / 2, s.y + canvas->size.y / 2});
            }
        }
    }
    // Below the title, the purse, the score and the strength bar; above the player's front row.
    constexpr float kLabelsBottom = 176.0f;
    // The front row is taken to lie at z = -0.6, which puts its far edge at -0.05. A level with
    // its row elsewhere needs another value here.
    const float boardTop = camera->worldToScreenPoint(Vec3(0, 0, -0.6f + 0.55f)).y;
    for (std::size_t i = 0; i < meters.size(); ++i) {
        const Box& a = meters[i];
        EXPECT_GT(a.top, kLabelsBottom) << a.name << " meter under the labels";
        EXPECT_LT(a.bottom, boardTop) << a.name << " meter over the board";
        for (std::size_t j = i + 1; j < meters.size(); ++j) {
            const Box& b = meters[j];
            // Boxes that merely touch count as apart: one ending at x = 400 and another starting
            // at 400 pass.
            const bool apart =
                a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << a.name << " and " << b.name << " meters overlap";
        }
    }
}

TEST_P(LevelScene, TheAttackRunsTheBattleToOneOutcome) {
    Robot_UiManager* ui = Robot_UiManager::Instance.get();
    ASSERT_NE(ui, nullptr);
    ui->Robotattack();
    // Capped at 10800 frames, three minutes at 60 a second, so a battle that never ends fails the
    // assertion below instead of hanging.
    for (int i = 0; i < 60 * 180 && !manager->over; ++i) {
        frames(1);
    }
    ASSERT_TRUE(manager->over);
    // Exactly one side must be empty. A decision taken while both still stand, or after both fell
    // together, fails here.
    EXPECT_NE(manager->playerbots.empty(), manager->enemybots.empty());
    // The panels appear some time after the decision, so they are read a second later.
    seconds(1.0);
    const bool won = !manager->playerbots.empty();
    EXPECT_EQ(ui->winpanle->activeSelf(), won);
    EXPECT_EQ(ui->losspanle->activeSelf(), !won);
}

// The range excludes its end, so levels 1 to 14 run.
INSTANTIATE_TEST_SUITE_P(Levels, LevelScene, ::testing::Range(1, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names the instances Level1, Level2 and so on; the test framework
                             // accepts only unique names of letters, digits and underscores.
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace gf::test
