// The battle as the player sees it on a phone: from the attack on, the main camera keeps every
// living fighter inside the screen's safe area, fills a good part of the screen with the fight,
// never jumps, and no health bar lies over another fighter's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/Robot_BattleCamera.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace gf::test {
namespace {

// A phone in portrait (390 x 844 points) and the parts of its screen that the system keeps.
constexpr Vec2 kPhone{390.0f, 844.0f};
constexpr float kSafeTop = 47.0f;
constexpr float kSafeBottom = 34.0f;

struct Box {
    float left = std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();
    void add(Vec3 s) {
        left = std::min(left, s.x);
        right = std::max(right, s.x);
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
    }
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

class BattleCamera : public GameFixture {
  protected:
    void load(int level) {
        host().setScreenSize(kPhone);
        char file[32];
        std::snprintf(file, sizeof file, "scenes/%02d_level.json", level);
        ASSERT_TRUE(loadScene(file, level));
        frames(1);
        manager = Robot_BotsManager::instance.get();
        ASSERT_NE(manager, nullptr);
        camera = Camera::main(host());
        ASSERT_NE(camera, nullptr);
        battle = camera->entity().getComponent<Robot_BattleCamera>();
        ASSERT_NE(battle, nullptr);
    }
    // The player's tap on Attack: the pointer down and up at the button's centre.
    void attack() {
        Entity* button = find("AttackButton");
        ASSERT_NE(button, nullptr);
        const Rect r = button->getComponent<RectTransform>()->screenRect(host());
        const Vec2 at(r.x + r.width / 2, r.y + r.height / 2);
        host().input().queuePointer(PointerPhase::Down, at);
        frames(1);
        host().input().queuePointer(PointerPhase::Up, at);
        frames(1);
        ASSERT_TRUE(battle->framing()) << "the tap on Attack did not start the battle";
    }
    std::vector<Entity*> living() const {
        std::vector<Entity*> out;
        for (const auto* roster : {&manager->playerbots, &manager->enemybots}) {
            for (const Ref<Entity>& r : *roster) {
                if (Entity* f = r.get(); f != nullptr && !f->destroyRequested()) {
                    out.push_back(f);
                }
            }
        }
        return out;
    }
    // The fighter's model on the screen: the corners of every part's box.
    Box body(const Entity& fighter) const {
        Box b;
        for (Renderer* r : fighter.getComponentsInChildren<Renderer>()) {
            const Vec3 c = r->entity().position();
            const Vec3 h = r->size * 0.5f;
            for (int i = 0; i < 8; ++i) {
                b.add(camera->worldToScreenPoint(
                    c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
            }
        }
        return b;
    }
    Box bar(const Entity& fighter) const {
        const auto* bots = fighter.getComponent<Robot_Bots>();
        const Canvas* canvas = bots->canvasformeter->getComponent<Canvas>();
        const Rect r = canvas->screenRect();
        Box b;
        b.add(Vec3(r.x, r.y, 1.0f));
        b.add(Vec3(r.x + r.width, r.y + r.height, 1.0f));
        return b;
    }
    Robot_BotsManager* manager = nullptr;
    Camera* camera = nullptr;
    Robot_BattleCamera* battle = nullptr;
};

class FramedLevel : public BattleCamera, public ::testing::WithParamInterface<int> {};

TEST_P(FramedLevel, EveryFighterStaysInTheSafeAreaAndTheFightFillsTheScreen) {
    load(GetParam());
    attack();
    float tallest = 0.0f;
    float longestStep = 0.0f;
    Vec3 last = camera->entity().position();
    int frame = 0;
    for (; frame < 60 * 120 && !manager->over; ++frame) {
        frames(1);
        const Vec3 at = camera->entity().position();
        longestStep = std::max(longestStep, glm::distance(at, last));
        last = at;
        Box fight;
        for (Entity* f : living()) {
            const Box b = body(*f);
            const Box m = bar(*f);
            fight.add(Vec3(b.left, b.top, 0));
            fight.add(Vec3(b.right, b.bottom, 0));
            EXPECT_TRUE(b.left >= 0 && b.right <= kPhone.x && b.top >= kSafeTop &&
                        b.bottom <= kPhone.y - kSafeBottom && m.top >= kSafeTop && m.left >= 0 &&
                        m.right <= kPhone.x)
                << f->name() << " leaves the safe area at frame " << frame << ": " << b.left << ".."
                << b.right << " x " << b.top << ".." << b.bottom;
        }
        tallest = std::max(tallest, fight.bottom - fight.top);
    }
    ASSERT_TRUE(manager->over);
    EXPECT_TRUE(battle->framing());
    EXPECT_GE(tallest, kPhone.y / 3.0f);
    // No cut: at 60 frames a second the camera never moves more than about half a unit in a frame.
    EXPECT_LT(longestStep, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Levels, FramedLevel, ::testing::Values(1, 7, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

class BarsAtTheAttack : public BattleCamera, public ::testing::WithParamInterface<int> {};

// The moment the camera has eased onto the fight, before the armies meet, each bar is clear of
// every other fighter's body. (In the build view a bar may cross the row behind; bars are drawn
// over the bodies there, and while fighters walk past each other.)
TEST_P(BarsAtTheAttack, NoBarLiesOverAnotherFightersBody) {
    load(GetParam());
    attack();
    seconds(battle->easeSeconds);
    for (int frame = 0; frame <= 4; frame += 4) {
        const std::vector<Entity*> fighters = living();
        for (Entity* a : fighters) {
            const Box m = bar(*a);
            for (Entity* b : fighters) {
                if (a != b) {
                    EXPECT_FALSE(m.overlaps(body(*b)))
                        << a->name() << "'s bar over " << b->name() << " at frame " << frame;
                }
            }
        }
        frames(4);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BarsAtTheAttack, ::testing::Range(1, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// The same frames give the same pictures, and a paused frame (no time) moves nothing.
TEST_F(BattleCamera, FramingFollowsTheFrameClockOnly) {
    std::vector<Vec3> first;
    for (int run = 0; run < 2; ++run) {
        load(7);
        attack();
        for (int i = 0; i < 90; ++i) {
            frames(1);
            if (run == 0) {
                first.push_back(camera->entity().position());
            } else {
                ASSERT_EQ(camera->entity().position(), first[static_cast<std::size_t>(i)]) << i;
            }
        }
    }
    const Vec3 held = camera->entity().position();
    frames(10, 0.0f);
    EXPECT_EQ(camera->entity().position(), held);
}

}  // namespace
}  // namespace gf::test
