// The drop cue while a fighter is held over the board, at a slow phone's frame time of 0.1 s
// (longer than a tile's own 0.05 s highlight): every frame shows the mark on the tile under the
// pointer, and the mark says what a release there does: drop, merge, or "no" over a fighter the
// held one cannot join. Off the board no mark shows, and none is left once the fighter is let go.
#include <gtest/gtest.h>

#include "MergeBoardFixture.h"
#include "board/Robot_DropCue.h"

namespace gf::test {
namespace {

constexpr float kSlowFrame = 0.1f;

class DropCue : public MergeBoardTest {
  protected:
    void loadBoardWithCue() {
        loadBoard(nlohmann::json::array({{{"id", 60}, {"template", "templates/drop_cue.json"}}}));
        cue = Robot_DropCue::instance.get();
        ASSERT_NE(cue, nullptr);
    }
    void slowPointer(PointerPhase phase, Vec2 at) {
        host().input().queuePointer(phase, at);
        frames(1, kSlowFrame);
    }
    bool shown(const char* mark) {
        const Entity* e = nullptr;
        host().forEachEntity([&](Entity& x) {
            if (x.name() == mark) {
                e = &x;
            }
        });
        return e != nullptr && e->activeInHierarchy();
    }
    // The mark as the frame just drawn shows it: only the one for `verdict`, on `tile`.
    void expectMark(DropVerdict verdict, const Entity* tileUnder) {
        EXPECT_EQ(cue->verdict(), verdict);
        EXPECT_EQ(shown("DropCueDrop"), verdict == DropVerdict::Drop);
        EXPECT_EQ(shown("DropCueMerge"), verdict == DropVerdict::Merge);
        EXPECT_EQ(shown("DropCueRefuse"), verdict == DropVerdict::Refuse);
        if (tileUnder != nullptr) {
            const Vec3 at = cue->entity().position();
            EXPECT_NEAR(at.x, tileUnder->position().x, 1e-4f);
            EXPECT_NEAR(at.z, tileUnder->position().z, 1e-4f);
            EXPECT_GT(at.y, tileUnder->position().y);
        }
    }

    Robot_DropCue* cue = nullptr;
};

TEST_F(DropCue, EveryFrameShowsWhatAReleaseOverTheTileUnderThePointerDoes) {
    struct Case {
        const char* what;
        const char* held;
        const char* other;  // on tile 2, or none
        Vec3 spot;          // where the pointer holds the fighter
        int tileUnder;      // -1: none
        DropVerdict verdict;
    };
    const Case cases[] = {
        {"a free tile", kScout, nullptr, tileSpot(2), 2, DropVerdict::Drop},
        {"its twin", kScout, kScout, tileSpot(2), 2, DropVerdict::Merge},
        {"a fighter of another kind", kScout, kBrawler, tileSpot(2), 2, DropVerdict::Refuse},
        {"a twin of the last kind", kTitan, kTitan, tileSpot(2), 2, DropVerdict::Refuse},
        {"the ground", kScout, nullptr, Vec3(5, 0, 0), -1, DropVerdict::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadBoardWithCue();
        Entity* held = spawn(c.held, 0);
        Entity* other = c.other != nullptr ? spawn(c.other, 2) : nullptr;
        const Entity* under = c.tileUnder >= 0 ? &tileEntity(c.tileUnder) : nullptr;

        // The frame of the press already shows the fighter's own tile as a free spot.
        slowPointer(PointerPhase::Down, heldOver(held->position()));
        expectMark(DropVerdict::Drop, &tileEntity(0));
        slowPointer(PointerPhase::Move, heldOver(c.spot));
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(frame);
            expectMark(c.verdict, under);
            frames(1, kSlowFrame);
        }
        const std::size_t before = manager->playerbots.size();
        slowPointer(PointerPhase::Up, heldOver(c.spot));
        expectMark(DropVerdict::None, nullptr);
        // What the mark promised is what the release did.
        frames(1, kSlowFrame);
        switch (c.verdict) {
            case DropVerdict::Drop:
                EXPECT_EQ(tile(2).have.get(), held);
                break;
            case DropVerdict::Merge:
                EXPECT_EQ(manager->playerbots.size(), before - 1);
                break;
            case DropVerdict::Refuse:
            case DropVerdict::None:
                EXPECT_EQ(tile(0).have.get(), held);
                if (other != nullptr) {
                    EXPECT_EQ(tile(2).have.get(), other);
                }
                break;
        }
    }
}

// The mark moves with the pointer from tile to tile, one frame each, with nothing left behind.
TEST_F(DropCue, FollowsThePointerAcrossTheBoardAtASlowFrameTime) {
    loadBoardWithCue();
    Entity* scout = spawn(kScout, 0);
    spawn(kBrawler, 3);
    slowPointer(PointerPhase::Down, heldOver(scout->position()));
    const DropVerdict along[] = {DropVerdict::Drop, DropVerdict::Drop, DropVerdict::Drop,
                                 DropVerdict::Refuse};
    for (int i = 0; i < kTiles; ++i) {
        SCOPED_TRACE(i);
        slowPointer(PointerPhase::Move, heldOver(tileSpot(i)));
        expectMark(along[i], &tileEntity(i));
    }
}

}  // namespace
}  // namespace gf::test
