// The grid behind large battles' target search answers exactly as the plain scan of the roster:
// the same fighter, ties to the earlier entry, through moves, removals, additions, fighters under
// a parent, destroyed ones and a roster edited out of order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "battle/FighterGrid.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"

namespace gf::test {
namespace {

constexpr float kReach = 100.0f;

Entity* scan(const std::vector<Ref<Entity>>& roster, Vec3 from) {
    Entity* chosen = nullptr;
    float best = kReach;
    for (const Ref<Entity>& r : roster) {
        Entity* e = r.get();
        if (e != nullptr && glm::distance(from, e->position()) < best) {
            chosen = e;
            best = glm::distance(from, e->position());
        }
    }
    return chosen;
}

class GridSearch : public ::testing::Test {
  protected:
    GridSearch() : host_(quiet()) { installBuiltinServices(host_); }
    static HostConfig quiet() {
        HostConfig c;
        c.logToStderr = false;
        return c;
    }

    Entity& fighter(Vec3 at) {
        Entity& e = host_.createEntity("F" + std::to_string(made_++));
        e.setPosition(at);
        return e;
    }
    // Asks both at a few seekers; the answers must be the same entity.
    // With `count`, the roster owner's count of its changes is passed along.
    void agree(const char* when, std::mt19937& rng, std::uint64_t count = FighterGrid::kNoCount) {
        std::uniform_real_distribution<float> coord(-60.0f, 60.0f);
        for (int k = 0; k < 40; ++k) {
            Vec3 from(coord(rng), 0.0f, coord(rng));
            ASSERT_EQ(grid_.nearest(host_, roster_, from, kReach, count), scan(roster_, from))
                << when << " at " << from.x << ", " << from.z;
        }
    }

    Host host_;
    FighterGrid grid_;
    std::vector<Ref<Entity>> roster_;
    int made_ = 0;
};

TEST_F(GridSearch, AnswersAsTheScanThroughABattlesChanges) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    for (int i = 0; i < 300; ++i) {
        // Half on a 1.5 lattice, so that many distances tie exactly.
        Vec3 at = i % 2 == 0 ? Vec3(coord(rng), 0.0f, coord(rng))
                             : Vec3(1.5f * static_cast<float>(i % 20 - 10), 0.0f,
                                    1.5f * static_cast<float>(i / 20 - 7));
        roster_.emplace_back(&fighter(at));
    }
    agree("built", rng);

    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = round; i < roster_.size(); i += 3) {
            Entity* e = roster_[i].get();
            e->setPosition(e->position() + Vec3(0.7f, 0.0f, -0.4f));  // a step of the walk
        }
        agree("moved", rng);
        roster_.erase(roster_.begin() + 17 * round);  // a death
        agree("one taken out", rng);
        roster_.emplace_back(&fighter(Vec3(coord(rng), 0.0f, coord(rng))));
        agree("one added", rng);
        host_.step(1.0f / 60.0f);  // the journal starts again
        agree("next frame", rng);
    }

    Entity& parent = fighter(Vec3(30.0f, 0.0f, 30.0f));
    roster_.emplace_back(&fighter(Vec3(1.0f, 0.0f, 1.0f)));
    roster_.back()->setParent(&parent);
    roster_.emplace_back(roster_[3]);  // the same fighter twice
    agree("a child and a twin", rng);
    parent.setPosition(Vec3(-5.0f, 0.0f, 2.0f));
    agree("the parent moved", rng);

    host_.destroy(*roster_[5]);
    agree("destroyed, still live this frame", rng);
    host_.step(1.0f / 60.0f);
    agree("destroyed", rng);

    std::shuffle(roster_.begin(), roster_.end(), rng);
    agree("reordered", rng);
    roster_.resize(40);
    agree("cut short", rng);
}

TEST_F(GridSearch, WithTheOwnersCountCountedChangesShowAtOnceAndOthersTheNextFrame) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::uint64_t count = 0;
    for (int i = 0; i < 200; ++i) {
        roster_.emplace_back(&fighter(Vec3(coord(rng), 0.0f, coord(rng))));
    }
    agree("built", rng, count);
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = round; i < roster_.size(); i += 2) {
            Entity* e = roster_[i].get();
            e->setPosition(e->position() + Vec3(-0.6f, 0.0f, 0.9f));  // moves need no count
        }
        agree("moved", rng, count);
        roster_.erase(roster_.begin() + 13 * round);
        ++count;
        agree("one taken out, counted", rng, count);
        roster_.emplace_back(&fighter(Vec3(coord(rng), 0.0f, coord(rng))));
        ++count;
        agree("one added, counted", rng, count);
        roster_.erase(roster_.begin() + 3);  // the same size: only the count tells
        roster_.emplace_back(&fighter(Vec3(coord(rng), 0.0f, coord(rng))));
        ++count;
        agree("one out and one in, counted", rng, count);
        roster_.erase(roster_.begin() + 5);  // uncounted, but the size tells
        agree("one taken out, size changed", rng, count);
        // Uncounted and of the same size: found by the next frame's comparison.
        std::swap(roster_[2], roster_[40]);
        for (std::size_t i = round; i < roster_.size(); i += 4) {
            roster_[i] = &fighter(Vec3(coord(rng), 0.0f, coord(rng)));
        }
        host_.step(1.0f / 60.0f);
        agree("edited between frames", rng, count);
    }
}

TEST_F(GridSearch, ReachAndTiesAtTheCellEdges) {
    // Equal distances across cell borders: the earlier entry wins, wherever its cell is.
    roster_.emplace_back(&fighter(Vec3(8.0f, 0.0f, 0.0f)));
    roster_.emplace_back(&fighter(Vec3(-8.0f, 0.0f, 0.0f)));
    roster_.emplace_back(&fighter(Vec3(0.0f, 0.0f, 8.0f)));
    EXPECT_EQ(grid_.nearest(host_, roster_, Vec3(0.0f), kReach), roster_[0].get());
    roster_.erase(roster_.begin());
    EXPECT_EQ(grid_.nearest(host_, roster_, Vec3(0.0f), kReach), roster_[0].get());
    // Strictly closer than the reach only.
    roster_.clear();
    roster_.emplace_back(&fighter(Vec3(100.0f, 0.0f, 0.0f)));
    EXPECT_EQ(grid_.nearest(host_, roster_, Vec3(0.0f), kReach), nullptr);
    roster_.emplace_back(&fighter(Vec3(0.0f, 0.0f, -99.9f)));
    EXPECT_EQ(grid_.nearest(host_, roster_, Vec3(0.0f), kReach), roster_[1].get());
    // A seeker or a fighter far out of any cell's range still gets the scan's answer.
    roster_.emplace_back(&fighter(Vec3(3.0e7f, 0.0f, 0.0f)));
    EXPECT_EQ(grid_.nearest(host_, roster_, Vec3(3.0e7f, 0.0f, 1.0f), kReach), roster_[2].get());
    EXPECT_EQ(grid_.nearest(host_, roster_, Vec3(NAN, 0.0f, 0.0f), kReach), nullptr);
}

}  // namespace
}  // namespace gf::test
