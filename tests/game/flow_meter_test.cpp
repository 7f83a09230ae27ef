// The reward multiplier meter: each zone entered hides its own marker only and sets its
// multiplier; the real level UI's moving handle enters the zones one after another.
#include <string>
#include <vector>

#include "flow/HandleManager.h"
#include "game/FlowFixture.h"
#include "host/ui/HandleMover.h"

namespace gf::test {
namespace {

const char* const kZones[] = {"X2", "X3", "X4", "X5", "X4_1", "X3_1", "X2_1"};

class MeterTest : public FlowFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loadLevel());
        frames(1);
        ASSERT_GE(ui().Mul.size(), 7u);
    }
    // Indices of the markers that are hidden now.
    std::vector<int> hiddenMarkers() {
        std::vector<int> out;
        for (std::size_t i = 0; i < ui().Mul.size(); ++i) {
            if (!ui().Mul[i]->activeSelf()) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
};

TEST_F(MeterTest, EachZoneHidesItsOwnMarkerAndSetsItsMultiplier) {
    const int multiplier[] = {2, 3, 4, 5, 4, 3, 2};
    HandleManager handle;
    // Out of order on purpose: every entry starts from what the one before left.
    for (int i : {3, 0, 6, 1, 5, 2, 4, 4}) {
        SCOPED_TRACE(kZones[i]);
        handle.enterZone(kZones[i]);
        EXPECT_EQ(hiddenMarkers(), std::vector<int>{i});
        EXPECT_EQ(ui().Multiply, multiplier[i]);
    }
    for (const char* other : {"Untagged", "x2", "X6", "grid", ""}) {
        handle.enterZone(other);
        EXPECT_EQ(hiddenMarkers(), std::vector<int>{4}) << other;
        EXPECT_EQ(ui().Multiply, 4) << other;
    }
}

TEST_F(MeterTest, MovingHandleMarksTheZonesInTurn) {
    Entity* winPanel = ui().winpanle.get();
    ASSERT_NE(winPanel, nullptr);
    winPanel->setActive(true);
    std::vector<int> entered;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        host().step(1.0f / 60.0f);
        std::vector<int> hidden = hiddenMarkers();
        ASSERT_LE(hidden.size(), 1u) << "frame " << frame;
        if (!hidden.empty() && (entered.empty() || entered.back() != hidden[0])) {
            entered.push_back(hidden[0]);
        }
    }
    // Across and back: every zone, each next to the one before.
    ASSERT_GE(entered.size(), 13u);
    EXPECT_EQ(std::vector<int>(entered.begin(), entered.begin() + 13),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0}));
}

}  // namespace
}  // namespace gf::test
