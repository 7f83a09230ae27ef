// The first level that asks for a decision, played by pointer at a phone's size. Its granted
// striker merged onto the board's striker makes a crusher behind the brawler; sent in like that
// it loses, and the lose panel names the decision. The same merge with the crusher carried to the
// front row wins. Battles run in simulated frames, never in wall time.
#include <string>

#include "game/TapHarness.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"

namespace gf::test {
namespace {

constexpr int kDecisionLevel = 5;

class DecisionLevel : public ::testing::Test {
  protected:
    DecisionLevel() : run_(Vec2(390, 844)) {
        run_.host().discoverScenes();
        run_.host().prefs().setInt("Coin", 0);  // nothing to buy: the decision alone
        EXPECT_TRUE(run_.host().loadScene(kDecisionLevel));
        run_.settle();
    }

    // Adds the granted striker and merges it onto the board's: one crusher where that one stood.
    void mergeEverything() {
        run_.tapButton("AddButton");
        run_.drag("Striker", "PlayerStriker");
        ASSERT_NE(run_.find("Crusher"), nullptr) << "the two strikers did not merge";
        run_.seconds(3.0);  // the first crusher's card goes by itself
        ASSERT_FALSE(run_.shown("NewRobotCard"));
    }

    // The finger down on the fighter's body, moved until the lifted fighter stands over the tile
    // (move, look where it went, correct, as a hand on the glass does), up there.
    void carry(const std::string& fighter, const std::string& tile) {
        auto screen = [&](Vec3 at) {
            const Vec3 s = Camera::main(run_.host())->worldToScreenPoint(at);
            return Vec2(s.x, s.y);
        };
        Entity& f = *run_.find(fighter);
        const Vec3 target = run_.find(tile)->position();
        Input& input = run_.host().input();
        input.queuePointer(PointerPhase::Down, screen(f.position() + Vec3(0.0f, 0.5f, 0.0f)));
        run_.frames(2);
        for (int i = 0; i < 8; ++i) {
            Vec3 error = target - f.position();
            error.y = 0.0f;
            input.queuePointer(
                PointerPhase::Move,
                input.pointerPosition() + screen(f.position() + error) - screen(f.position()));
            run_.frames(1);
        }
        input.queuePointer(PointerPhase::Up, input.pointerPosition());
        run_.frames(3);
    }

    // Attack, then frames until a panel comes; the name of the one that came.
    std::string attack() {
        run_.tapButton("AttackButton");
        for (int i = 0; i < 60 * 120 && !run_.shown("WinPanel") && !run_.shown("LosePanel"); ++i) {
            run_.frames(1);
        }
        return run_.shown("WinPanel") ? "WinPanel" : run_.shown("LosePanel") ? "LosePanel" : "";
    }

    TapRun run_;
};

TEST_F(DecisionLevel, MergedWhereTheButtonsPutItItLosesAndTheTipNamesTheFrontRow) {
    mergeEverything();
    const Entity* crusher = run_.find("Crusher");
    const Entity* brawler = run_.find("PlayerBrawler");
    ASSERT_TRUE(crusher != nullptr && brawler != nullptr);
    ASSERT_LT(crusher->position().z, brawler->position().z) << "the crusher formed in front";
    ASSERT_EQ(attack(), "LosePanel");
    EXPECT_EQ(run_.label("LoseTipText"), "Put your Crusher in the front row");
}

TEST_F(DecisionLevel, TheSameCrusherCarriedToTheFrontRowWins) {
    mergeEverything();
    carry("Crusher", "Tile1");  // the front row's middle tile
    const Entity* crusher = run_.find("Crusher");
    ASSERT_NE(crusher, nullptr);
    ASSERT_GT(crusher->position().z, run_.find("PlayerBrawler")->position().z)
        << "the crusher did not land in front";
    EXPECT_EQ(attack(), "WinPanel");
}

}  // namespace
}  // namespace gf::test
