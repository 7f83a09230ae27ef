// The build phase's target arrows in the first level, played through the script driver's pointer:
// every player fighter's arrow points at the opponent it then walks at first when the attack is
// given, after a drop that changes that opponent and after a merge; the held fighter's arrow
// follows the drag; the arrows go with the attack.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/core/Entity.h"
#include "host/ui/RectTransform.h"
#include "platform/script/ScriptDriver.h"
#include "platform/script/ServiceCommands.h"
#include "presentation/TargetMarkers.h"

namespace gf::test {
namespace {

class Markers : public GameFixture {
  protected:
    void SetUp() override {
        host().setScreenSize(Vec2(390, 844));
        ASSERT_TRUE(loadScene("scenes/01_level.json"));
        play(R"({"do": "frames", "count": 2})");
        manager = Robot_BotsManager::instance.get();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(TargetMarkers::instance) << "no markers in the build phase";
    }

    // Script lines for the driver, one per line; the run must end with status 0.
    void play(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream dumps;
        std::ostringstream messages;
        ScriptDriver driver(host(), dumps, messages);
        addBuiltinServiceCommands(driver);  // aims at entities through the main camera
        ASSERT_EQ(driver.run(in, "markers"), ScriptDriver::kOk) << messages.str();
    }
    void drag(const std::string& fighter, const std::string& onto) {
        play(R"({"do": "pointer", "phase": "down", "entity": ")" + fighter + R"("}
{"do": "frames", "count": 2}
{"do": "pointer", "phase": "move", "entity": ")" +
             onto + R"("}
{"do": "frames", "count": 2}
{"do": "pointer", "phase": "up", "entity": ")" +
             onto + R"("}
{"do": "frames", "count": 20})");
    }

    // Each player fighter and the opponent its arrow points at, checked against the arrow drawn:
    // one live arrow per fighter, starting at it and heading for that opponent.
    std::map<Entity*, Entity*> shown() {
        const TargetMarkers& markers = *TargetMarkers::instance;
        std::map<Entity*, Entity*> out;
        for (const Ref<Entity>& ref : manager->playerbots) {
            Entity* fighter = ref.get();
            Entity* target = markers.shownTarget(*fighter);
            EXPECT_NE(target, nullptr) << fighter->name() << " shows no arrow";
            if (target != nullptr) {
                out[fighter] = target;
                expectArrow(*fighter, *target);
            }
        }
        return out;
    }

    void expectArrow(const Entity& fighter, const Entity& target) {
        const Entity& root = markersEntity();
        for (const auto& arrow : root.children()) {
            if (!arrow->activeSelf()) {
                continue;
            }
            const Vec3 at = arrow->position();
            Vec3 ahead = target.position() - fighter.position();
            ahead.y = 0.0f;
            Vec3 start = fighter.position() + glm::normalize(ahead) * TargetMarkers::kFighterGap;
            if (glm::distance(Vec2(at.x, at.z), Vec2(start.x, start.z)) > 1e-3f) {
                continue;
            }
            const Vec3 forward = arrow->rotation() * Vec3(0, 0, 1);
            EXPECT_GT(glm::dot(forward, glm::normalize(ahead)), 0.999f)
                << fighter.name() << "'s arrow is off " << target.name();
            return;
        }
        ADD_FAILURE() << "no arrow starts at " << fighter.name();
    }

    Entity& markersEntity() { return TargetMarkers::instance->entity(); }
    int liveArrows() {
        int n = 0;
        for (const auto& arrow : markersEntity().children()) {
            n += arrow->activeSelf() ? 1 : 0;
        }
        return n;
    }

    Robot_BotsManager* manager = nullptr;
};

TEST_F(Markers, EveryArrowPointsAtWhomTheAttackSendsItsFighterFirst) {
    // The brawler behind the middle scout goes to the back right: the right-hand scout is now
    // nearer to it than the middle one.
    Entity* brawler = find("PlayerBrawler");
    ASSERT_NE(brawler, nullptr);
    EXPECT_EQ(TargetMarkers::instance->shownTarget(*brawler), find("EnemyScout2"));
    drag("PlayerBrawler", "Tile5");
    ASSERT_EQ(brawler->position().x, find("Tile5")->position().x) << "the drop missed";
    EXPECT_EQ(TargetMarkers::instance->shownTarget(*brawler), find("EnemyScout3"));
    // The two front scouts merge into a brawler on the middle tile.
    drag("PlayerScout1", "PlayerScout2");
    ASSERT_EQ(manager->playerbots.size(), 2u) << "no merge";

    const std::map<Entity*, Entity*> before = shown();
    EXPECT_EQ(liveArrows(), 2);
    // A tap on the attack button where it is drawn.
    const Rect r = find("AttackButton")->getComponent<RectTransform>()->screenRect(host());
    const std::string at = "\"x\": " + std::to_string(r.x + r.width * 0.5f) +
                           ", \"y\": " + std::to_string(r.y + r.height * 0.5f);
    play(R"({"do": "pointer", "phase": "down", )" + at + R"(}
{"do": "frames", "count": 1}
{"do": "pointer", "phase": "up", )" +
         at + R"(}
{"do": "frames", "count": 1})");
    ASSERT_TRUE(manager->attacked()) << "the attack was not given";
    for (const auto& [fighter, target] : before) {
        EXPECT_EQ(fighter->getComponent<Robot_Bots>()->presenttarget.get(), target)
            << fighter->name() << " walks at another opponent than its arrow showed";
    }
    EXPECT_EQ(liveArrows(), 0) << "arrows left in the battle";
}

TEST_F(Markers, TheHeldFightersArrowFollowsTheDrag) {
    play(R"({"do": "pointer", "phase": "down", "entity": "PlayerBrawler"}
{"do": "frames", "count": 2}
{"do": "pointer", "phase": "move", "entity": "Tile3"}
{"do": "frames", "count": 3})");
    Entity* brawler = find("PlayerBrawler");
    ASSERT_NE(brawler, nullptr);
    ASSERT_LT(brawler->position().x, -0.5f) << "not carried to the left";
    // Over the left column the left-hand scout is its nearest opponent, and the arrow starts
    // where the brawler is held.
    EXPECT_EQ(TargetMarkers::instance->shownTarget(*brawler), find("EnemyScout1"));
    shown();
    play(R"({"do": "pointer", "phase": "up", "entity": "Tile3"}
{"do": "frames", "count": 2})");
}

}  // namespace
}  // namespace gf::test
