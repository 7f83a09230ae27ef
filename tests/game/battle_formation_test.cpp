// The advance of a shipped level with the separation its fighters ship with: the player's clump
// fans out into a front, wider across the advance than the same clump walking without it, and
// no two fighters come into each other's bodies on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/nav/NavMeshAgent.h"

namespace gf::test {
namespace {

struct Advance {
    float front = 0.0f;  // the player's side across the advance when the first blow falls
    float closest = std::numeric_limits<float>::max();  // between two fighters until then
    bool met = false;
};

class Formation : public GameFixture {
  protected:
    std::vector<Entity*> roster(bool player) const {
        std::vector<Entity*> out;
        for (const Ref<Entity>& r : player ? manager_->playerbots : manager_->enemybots) {
            if (Entity* f = r.get(); f != nullptr && !f->destroyRequested()) {
                out.push_back(f);
            }
        }
        return out;
    }

    static Vec3 centre(const std::vector<Entity*>& side) {
        Vec3 sum(0.0f);
        for (const Entity* f : side) {
            sum += f->position();
        }
        return sum / static_cast<float>(side.size());
    }

    Advance advance(int level, bool spaced) {
        char file[32];
        std::snprintf(file, sizeof file, "scenes/%02d_level.json", level);
        EXPECT_TRUE(loadScene(file, level));
        frames(1);
        manager_ = Robot_BotsManager::instance.get();
        Advance a;
        if (manager_ == nullptr) {
            ADD_FAILURE() << "no battle manager";
            return a;
        }
        std::vector<Entity*> all = roster(true);
        const std::vector<Entity*> enemies = roster(false);
        all.insert(all.end(), enemies.begin(), enemies.end());
        for (Entity* f : all) {
            NavMeshAgent* agent = f->getComponent<NavMeshAgent>();
            EXPECT_GT(agent->separation, 0.0f) << f->name() << " ships without spacing";
            if (!spaced) {
                agent->separation = 0.0f;
            }
        }
        Vec3 ahead = centre(enemies) - centre(roster(true));
        ahead.y = 0.0f;
        ahead = glm::normalize(ahead);
        const Vec3 across(ahead.z, 0.0f, -ahead.x);
        manager_->Robotattack();
        for (int f = 0; f < 60 * 60 && !a.met; ++f) {
            frames(1);
            for (std::size_t i = 0; i < all.size(); ++i) {
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    a.closest =
                        std::min(a.closest, glm::distance(all[i]->position(), all[j]->position()));
                }
            }
            for (Entity* p : all) {
                const Robot_Bots* b = p->getComponent<Robot_Bots>();
                a.met = a.met || (!b->move && b->presenttarget);
            }
        }
        float low = std::numeric_limits<float>::max();
        float high = -low;
        for (const Entity* p : roster(true)) {
            const float x = glm::dot(p->position(), across);
            low = std::min(low, x);
            high = std::max(high, x);
        }
        a.front = high - low;
        return a;
    }

    Robot_BotsManager* manager_ = nullptr;
};

TEST_F(Formation, TheSpacedClumpMeetsTheEnemyAsAWiderFrontWithoutTouching) {
    // The board's clump of every kind: small (1, 2), wide (4), led by a warden (12), against the
    // boss (14). Level 4's board already stands four wide (3.6 across) and its brawlers are met
    // 1.2 s after the attack, with the fighters at full pace all the way: too soon for the
    // spacing to widen that front much, so there it must only not narrow it.
    struct Case {
        int level;
        float widening;
    };
    for (const Case c :
         {Case{1, 1.15f}, Case{2, 1.15f}, Case{4, 1.0f}, Case{12, 1.15f}, Case{14, 1.15f}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const Advance clump = advance(c.level, false);
        const Advance front = advance(c.level, true);
        ASSERT_TRUE(clump.met && front.met) << "the sides never met";
        EXPECT_GT(front.front, clump.front * c.widening) << "no wider front";
        // Two fighters' bodies are 0.8 wide; their agents keep centres two radii apart.
        EXPECT_GT(front.closest, 0.75f);
    }
}

}  // namespace
}  // namespace gf::test
