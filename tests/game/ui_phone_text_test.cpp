// The words and numbers of the build phase as a phone shows them: the first level on a first run
// at 360 x 640 and 390 x 844, at one, two and three device pixels per CSS pixel (the page's
// screen is in device pixels). The merge hint's line, every fighter's rank badge and the
// strength bar's values are at least 12 CSS px and whole on the screen, and the hint lies over no
// fighter. World-space canvases are read like the rest: a text sized in device pixels would shrink
// to a third on a 3x phone.
#include <algorithm>
#include <string>

#include "battle/CombatValue.h"
#include "game/TapHarness.h"
#include "host/physics/BoxCollider.h"
#include "host/render/Camera.h"

namespace gf::test {
namespace {

struct Phone {
    const char* name;
    Vec2 css;
    float ratio;  // device pixels per CSS pixel
};
const Phone kPhones[] = {{"360x640", Vec2(360, 640), 1.0f},
                         {"360x640@2", Vec2(360, 640), 2.0f},
                         {"390x844", Vec2(390, 844), 1.0f},
                         {"390x844@3", Vec2(390, 844), 3.0f}};

constexpr float kSmallestText = 12.0f;

// The fighter's body on the screen: its collider box's corners through the main camera.
Rect bodyOnScreen(Host& host, const Entity& fighter) {
    const auto* box = fighter.getComponent<BoxCollider>();
    const Camera* cam = Camera::main(host);
    Vec2 lo(1e9f);
    Vec2 hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 half = box->size.get() * 0.5f;
        const Vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                          i & 4 ? half.z : -half.z);
        const Vec3 world = fighter.position() + fighter.rotation() * (box->center.get() + corner);
        const Vec3 s = cam->worldToScreenPoint(world);
        lo = glm::min(lo, Vec2(s.x, s.y));
        hi = glm::max(hi, Vec2(s.x, s.y));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

class PhoneText : public ::testing::TestWithParam<std::size_t> {
  protected:
    const Phone& phone() const { return kPhones[GetParam()]; }
};

TEST_P(PhoneText, TheHintRankBadgesAndValuesReadOnAPhone) {
    const Phone& p = phone();
    const Vec2 screen = p.css * p.ratio;
    TapRun run(screen);
    ASSERT_TRUE(run.loadScene("scenes/01_level.json"));
    run.settle();
    run.showBanner();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    auto hintDrawn = [&] {
        for (const DrawnText& t : run.drawnTexts()) {
            if (t.text == "Drag a robot onto its twin to merge") {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 240 && !hintDrawn(); ++i) {
        run.frames(1);
    }
    const std::vector<Entity*> fighters = [&] {
        std::vector<Entity*> all = run.host().findAllWithTag("playerdino");
        for (Entity* e : run.host().findAllWithTag("enemydino")) {
            all.push_back(e);
        }
        return all;
    }();
    ASSERT_EQ(fighters.size(), 6u);

    int badges = 0;
    bool hint = false;
    bool values = false;
    for (const DrawnText& t : run.drawnTexts()) {
        SCOPED_TRACE(t.name + " \"" + t.text + "\"");
        const float css = t.pixels / p.ratio;
        if (t.text == "Drag a robot onto its twin to merge") {
            hint = true;
            EXPECT_GE(css, kSmallestText);
            EXPECT_TRUE(onScreen(t.rect, screen));
            for (const Entity* f : fighters) {
                EXPECT_FALSE(overlap(t.rect, bodyOnScreen(run.host(), *f))) << "over " << f->name();
            }
        } else if (t.name == "RankBadgeText") {
            ++badges;
            EXPECT_GE(css, kSmallestText);
            EXPECT_TRUE(onScreen(t.rect, screen));
            const Entity* fighter = t.entity->parent()->parent();
            const bool scout = fighter->name().find("Scout") != std::string::npos;
            EXPECT_EQ(t.text, scout ? "1" : "2") << fighter->name();
        } else if (t.name == "StrengthPlayerValue" || t.name == "StrengthEnemyValue") {
            values = true;
            EXPECT_GE(css, kSmallestText);
        }
    }
    EXPECT_TRUE(hint) << "the hint's words are not drawn";
    EXPECT_EQ(badges, 6) << "a fighter without its rank badge";
    EXPECT_TRUE(values);
}

std::string phoneName(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string n = kPhones[info.param].name;
    std::replace(n.begin(), n.end(), '@', '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneText, ::testing::Range<std::size_t>(0, std::size(kPhones)),
                         phoneName);

// The values over the bar are the armies' own, rounded as the lose panel gives them, and follow a
// tap on Add; the battle counts fighters instead, and the rank badges go with the board.
TEST(StrengthValues, FollowTheBoardAndMakeWayForTheBattleCount) {
    TapRun run(Vec2(360, 640));
    ASSERT_TRUE(run.loadScene("scenes/01_level.json"));
    run.settle();
    auto expected = [&](const char* side, double value) {
        const std::string n = std::to_string(std::llround(value));
        return std::string(side) == "You" ? "You " + n : n + " Enemy";
    };
    auto check = [&] {
        EXPECT_EQ(run.label("StrengthPlayerValue"),
                  expected("You", CombatValue::army(run.bots().playerbots)));
        EXPECT_EQ(run.label("StrengthEnemyValue"),
                  expected("Enemy", CombatValue::army(run.bots().enemybots)));
    };
    check();
    bool badges = false;
    for (const DrawnText& t : run.drawnTexts()) {
        badges = badges || t.name == "RankBadgeText";
    }
    EXPECT_TRUE(badges);
    const std::string before = run.label("StrengthPlayerValue");
    run.tapButton("AddButton");
    run.frames(2);
    EXPECT_NE(run.label("StrengthPlayerValue"), before);
    check();
    run.tapButton("AttackButton");
    run.frames(2);
    EXPECT_FALSE(run.shown("StrengthPlayerValue"));
    EXPECT_FALSE(run.shown("StrengthEnemyValue"));
    for (const DrawnText& t : run.drawnTexts()) {
        EXPECT_NE(t.name, "RankBadgeText") << "a rank badge in the battle";
    }
}

}  // namespace
}  // namespace gf::test
