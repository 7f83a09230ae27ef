// 2D trigger contacts: one per entry, to both sides, found for moving bodies and for UI
// elements laid out by RectTransforms; nothing for two plain colliders or hidden ones.
#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/ServiceFixtures.h"
#include "host/physics/BoxCollider2D.h"
#include "host/physics/CircleCollider2D.h"
#include "host/physics/Rigidbody2D.h"
#include "host/ui/Canvas.h"
#include "host/ui/HandleMover.h"
#include "host/ui/RectTransform.h"

namespace gf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Records the other collider's entity (name, or tag when asked) of every trigger contact.
class TriggerLog : public Component {
  public:
    void onTriggerEnter2D(Collider2D& other) override {
        seen.push_back(byTag ? other.entity().tag() : other.entity().name());
    }
    // Set this when entity names differ from what the test wants to compare, as with the meter's
    // zones.
    bool byTag = false;
    std::vector<std::string> seen;
};

class Triggers : public ::testing::Test, public ServiceHost {
  protected:
    // The entity gets its own TriggerLog, so a test can check the zone's side of a contact as well
    // as the visitor's.
    Entity& zone(const std::string& name, Vec3 at, Vec2 size) {
        Entity& e = make(name, at);
        auto& c = e.addComponent<BoxCollider2D>();
        c.isTrigger = true;
        c.size = size;
        e.addComponent<TriggerLog>();
        return e;
    }
    // The entity must carry a TriggerLog, as the component pointer is followed without a check.
    static std::vector<std::string>& seen(Entity& e) { return e.getComponent<TriggerLog>()->seen; }
};

// The handle moves 1 unit per frame. The zone reaches 5 from its centre and the circle adds 1, so
// they overlap while x is between -6 and 6: around frames 24 to 36 going right and 84 to 96 coming
// back. Frame 130 ends the run near x -20, before a third entry.
TEST_F(Triggers, AZoneEnteredTwiceDeliversTwoContactsToEachSide) {
    Entity& z = zone("Zone", Vec3(0), Vec2(10, 10));
    Entity& handle = make("Handle", Vec3(-30, 0, 0));
    handle.addComponent<CircleCollider2D>().radius = 1.0f;
    handle.addComponent<TriggerLog>();
    auto& mover = handle.addComponent<HandleMover>();
    mover.from = Vec2(-30, 0);
    mover.to = Vec2(30, 0);
    mover.speed = 60.0f;  // across in one second, back in the next

    // Keeps the running count after every frame, so the test can tell when a contact came and not
    // only how many there were.
    std::vector<std::size_t> perFrame;
    for (int i = 0; i < 130; ++i) {
        frames(1);
        perFrame.push_back(seen(handle).size());
    }
    EXPECT_THAT(seen(handle), ElementsAre("Zone", "Zone"));
    EXPECT_THAT(seen(z), ElementsAre("Handle", "Handle"));
    // Staying inside the zone for many frames gives no further contact.
    EXPECT_EQ(perFrame[40], 1u);
    // By now the handle has come back through the zone, which adds the second contact.
    EXPECT_EQ(perFrame[100], 2u);
}

TEST_F(Triggers, BodiesMovedByVelocityEnterTriggers) {
    Entity& z = zone("Zone", Vec3(5, 0, 0), Vec2(1, 1));
    Entity& ball = make("Ball", Vec3(0, 0, 0));
    ball.addComponent<CircleCollider2D>().radius = 0.25f;
    auto& body = ball.addComponent<Rigidbody2D>();
    body.velocity = Vec2(3, 0);
    frames(120);
    EXPECT_NEAR(ball.position().x, 6.0f, 1e-3f);
    EXPECT_THAT(seen(z), ElementsAre("Ball"));
}

TEST_F(Triggers, PlainCollidersAndHiddenTriggersGiveNothing) {
    Entity& a = make("A", Vec3(0));
    a.addComponent<BoxCollider2D>();
    a.addComponent<TriggerLog>();
    Entity& b = make("B", Vec3(0.5f, 0, 0));
    b.addComponent<BoxCollider2D>();  // overlapping, neither is a trigger
    Entity& hidden = zone("Hidden", Vec3(0), Vec2(4, 4));
    hidden.setActive(false);
    frames(3);
    EXPECT_TRUE(seen(a).empty());
    EXPECT_TRUE(seen(hidden).empty());

    hidden.setActive(true);  // showing a trigger over a collider is an entry
    frames(2);
    // Both colliders are met by the same showing, so the test does not depend on which is reported
    // first.
    EXPECT_THAT(seen(hidden), UnorderedElementsAre("A", "B"));
    host.destroy(hidden);
    frames(2);
    // The single entry is the one from showing the trigger; destroying it adds nothing to A's log.
    EXPECT_EQ(seen(a).size(), 1u);
}

TEST_F(Triggers, TheMeterHandleMarksEachZoneOnAScreenCanvas) {
    Entity& canvas = make("Canvas");
    canvas.addComponent<Canvas>();
    const char* tags[] = {"X2", "X3", "X4", "X5", "X4_1", "X3_1", "X2_1"};
    for (int i = 0; i < 7; ++i) {
        Entity& z = make(std::string("Zone") + tags[i], Vec3(0), &canvas);
        z.setTag(tags[i]);
        auto& rt = z.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0, 0);
        rt.pivot = Vec2(0, 0);
        // Zones are placed at x 10, 60 and so on up to 310, each 50 wide, while their colliders
        // are only 48 wide.
        rt.anchoredPosition = Vec2(10.0f + 50.0f * static_cast<float>(i), 100);
        rt.sizeDelta = Vec2(50, 40);
        auto& c = z.addComponent<BoxCollider2D>();
        c.isTrigger = true;
        c.size = Vec2(48, 40);
    }
    Entity& handle = make("Handle", Vec3(0), &canvas);
    auto& rt = handle.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0, 0);
    rt.sizeDelta = Vec2(4, 60);
    handle.addComponent<BoxCollider2D>().size = Vec2(4, 60);
    auto& log = handle.addComponent<TriggerLog>();
    log.byTag = true;
    // On an entity with a RectTransform the mover drives anchoredPosition, so from and to are
    // canvas positions. At 370 per second it moves about 6.2 a frame, far less than a collider's
    // width, so no zone is jumped over.
    auto& mover = handle.addComponent<HandleMover>();
    mover.from = Vec2(0, 120);
    mover.to = Vec2(370, 120);
    mover.speed = 370.0f;
    frames(60);  // one pass, left to right
    EXPECT_THAT(log.seen, ElementsAre("X2", "X3", "X4", "X5", "X4_1", "X3_1", "X2_1"));
    EXPECT_NEAR(rt.anchoredPosition.x, 370.0f, 1e-2f);
    // Without the stop the handle would turn back from 370 and the position check below would
    // fail.
    mover.stop();
    frames(10);
    EXPECT_NEAR(rt.anchoredPosition.x, 370.0f, 1e-2f);
    EXPECT_EQ(log.seen.size(), 7u);
}

// The meter as the level UI draws it (84 px zones laid out for 720 x 1280) on phone screens: the
// canvas shrinks the zones as it draws them, and the colliders with them, so a handle standing in
// the middle of a drawn zone has entered that zone and no neighbour.
TEST_F(Triggers, UiCollidersCoverTheRectanglesDrawnAtEveryCanvasScale) {
    for (Vec2 screen : {Vec2(720, 1280), Vec2(360, 640), Vec2(390, 844)}) {
        SCOPED_TRACE(screen.x);
        ServiceHost s;
        s.host.setScreenSize(screen);
        Entity& canvas = s.make("Canvas");
        canvas.addComponent<Canvas>().referenceResolution = Vec2(720, 1280);
        for (int i = 0; i < 3; ++i) {
            Entity& z = s.make("Zone" + std::to_string(i), Vec3(0), &canvas);
            z.setTag("Z" + std::to_string(i));
            auto& rt = z.addComponent<RectTransform>();
            rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0, 0);
            rt.anchoredPosition = Vec2(6.0f + 84.0f * static_cast<float>(i), 10);
            rt.sizeDelta = Vec2(84, 60);
            auto& c = z.addComponent<BoxCollider2D>();
            c.isTrigger = true;
            c.size = Vec2(84, 60);
        }
        Entity& handle = s.make("Handle", Vec3(0), &canvas);
        auto& rt = handle.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0, 0);
        rt.pivot = Vec2(0.5f, 0);
        rt.sizeDelta = Vec2(8, 80);
        handle.addComponent<BoxCollider2D>().size = Vec2(8, 80);
        auto& log = handle.addComponent<TriggerLog>();
        log.byTag = true;
        auto& mover = handle.addComponent<HandleMover>();
        mover.from = Vec2(6, 0);
        mover.to = Vec2(258, 0);
        mover.speed = 420.0f;
        // Frame by frame over the three zones: whenever the handle stands clear of a zone's edges
        // (its own half width and one frame's step), the zone it stands in is the last entered.
        for (int frame = 0; frame < 36; ++frame) {
            s.frames(1);
            float x = rt.anchoredPosition.x;
            int inside = static_cast<int>((x - 6.0f) / 84.0f);
            float fromEdge = std::min(x - 6.0f - 84.0f * static_cast<float>(inside),
                                      6.0f + 84.0f * static_cast<float>(inside + 1) - x);
            if (inside < 0 || inside > 2 || fromEdge < 4.0f + 7.0f) {
                continue;
            }
            ASSERT_FALSE(log.seen.empty()) << "frame " << frame << " at " << x;
            EXPECT_EQ(log.seen.back(), "Z" + std::to_string(inside))
                << "frame " << frame << " at " << x;
        }
        EXPECT_THAT(log.seen, ElementsAre("Z0", "Z1", "Z2"));
    }
}

}  // namespace
}  // namespace gf::test
