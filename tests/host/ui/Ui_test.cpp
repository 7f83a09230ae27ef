// UI widgets: anchored layout through the parent chain, world-space canvases that follow their
// entity, button presses (queued to step 1, refused when hidden), image fill and sliders.
#include <gtest/gtest.h>

#include "host/ServiceFixtures.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Panel.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace gf::test {
namespace {

// Reports a tap on its button and destroys the button's entity in the same frame.
class TapAndDestroy : public Component {
  public:
    void onUpdate() override {
        if (Button* b = button.get(); b != nullptr && !b->entity().destroyRequested()) {
            host().service<UiSystem>()->queuePress(*b);
            host().destroy(b->entity());
        }
    }
    Ref<Button> button;
};

class Widgets : public ::testing::Test, public ServiceHost {
  protected:
    Widgets() {
        host.setScreenSize(Vec2(800, 600));
        canvas = &make("Canvas");
        canvas->addComponent<Canvas>();
    }
    RectTransform& rect(Entity& e, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                        Vec2 size) {
        auto& rt = e.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
    UiSystem& ui() { return *host.service<UiSystem>(); }
    Button& button(const std::string& name, Probe& target) {
        Entity& e = make(name, Vec3(0), canvas);
        rect(e, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(100, 40));
        auto& b = e.addComponent<Button>();
        b.onClick.push_back(Binding{Ref<Entity>(&target.entity()), "Probe", "bump", {}});
        b.onClick.push_back(Binding{Ref<Entity>(&target.entity()), "Probe", "add", {OpArg(10.0)}});
        return b;
    }
    Entity* canvas = nullptr;
};

TEST_F(Widgets, RectanglesAnchorInsideTheirParents) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;
    };
    const Case cases[] = {
        // Centred, fixed size.
        {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(100, 50), Rect{350, 275, 100, 50}},
        // Top-left corner, 10 px in.
        {Vec2(0), Vec2(0), Vec2(0), Vec2(10, 10), Vec2(80, 30), Rect{10, 10, 80, 30}},
        // Bottom-right corner, pivot at its own bottom-right, moved up and left.
        {Vec2(1), Vec2(1), Vec2(1), Vec2(-20, -20), Vec2(60, 60), Rect{720, 520, 60, 60}},
        // Stretched across the top, 100 high, inset 10 on each side.
        {Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0), Vec2(-20, 100), Rect{10, 0, 780, 100}},
    };
    for (const Case& c : cases) {
        Entity& e = make("W", Vec3(0), canvas);
        auto& rt = rect(e, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        EXPECT_EQ(rt.screenRect(host), c.expected);
    }
    // A child lays out inside its parent's rectangle: the right half of a 200 x 100 panel.
    Entity& panel = make("Panel", Vec3(0), canvas);
    rect(panel, Vec2(0), Vec2(0), Vec2(0), Vec2(100, 100), Vec2(200, 100));
    Entity& half = make("Half", Vec3(0), &panel);
    auto& rt = rect(half, Vec2(0.5f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(0));
    EXPECT_EQ(rt.screenRect(host), (Rect{200, 100, 100, 100}));
}

// A canvas with a reference resolution fits that design to any screen: sizes and offsets scale by
// the smaller of the two ratios, anchors still place widgets on the real screen's edges.
TEST_F(Widgets, AReferenceResolutionScalesTheDesignToTheScreen) {
    auto& c = *canvas->getComponent<Canvas>();
    c.referenceResolution = Vec2(720, 1280);
    Entity& top = make("Top", Vec3(0), canvas);
    auto& topRect = rect(top, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0), Vec2(-340, 20), Vec2(220, 60));
    Entity& bottom = make("Bottom", Vec3(0), canvas);
    auto& bottomRect =
        rect(bottom, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0), Vec2(-110, -210), Vec2(220, 90));
    Entity& child = make("Child", Vec3(0), &bottom);
    auto& childRect = rect(child, Vec2(0), Vec2(0), Vec2(0), Vec2(10, 10), Vec2(20, 20));
    struct Case {
        Vec2 screen;
        float scale;
        Rect top, bottom, child;
    };
    const Case cases[] = {
        // The design's own screen: everything where it was drawn.
        {Vec2(720, 1280), 1.0f, Rect{20, 20, 220, 60}, Rect{250, 1070, 220, 90},
         Rect{260, 1080, 20, 20}},
        // A phone's portrait at 3x (1170 x 2532): width decides, the bottom row stays at the
        // bottom.
        {Vec2(1170, 2532), 1.625f, Rect{32.5f, 32.5f, 357.5f, 97.5f},
         Rect{406.25f, 2190.75f, 357.5f, 146.25f}, Rect{422.5f, 2207, 32.5f, 32.5f}},
        // A landscape window: height decides, the design stays centred.
        {Vec2(1280, 640), 0.5f, Rect{470, 10, 110, 30}, Rect{585, 535, 110, 45},
         Rect{590, 540, 10, 10}},
    };
    for (const Case& k : cases) {
        host.setScreenSize(k.screen);
        EXPECT_FLOAT_EQ(c.scaleFactor(), k.scale);
        EXPECT_EQ(topRect.screenRect(host), k.top);
        EXPECT_EQ(bottomRect.screenRect(host), k.bottom);
        EXPECT_EQ(childRect.screenRect(host), k.child);
    }
    c.referenceResolution = Vec2(0);  // none: screen pixels as written
    EXPECT_EQ(c.scaleFactor(), 1.0f);
    EXPECT_EQ(topRect.screenRect(host), (Rect{300, 20, 220, 60}));  // 1280 wide
}

TEST_F(Widgets, WorldCanvasesFollowTheirEntity) {
    Entity& cam = make("Camera", Vec3(0, 0, -10));
    cam.addComponent<Camera>();
    Entity& fighter = make("Fighter", Vec3(0, 0, 0));
    Entity& meterCanvas = make("MeterCanvas", Vec3(0), &fighter);
    auto& c = meterCanvas.addComponent<Canvas>();
    c.renderMode = CanvasRenderMode::WorldSpace;
    c.size = Vec2(80, 10);
    Entity& meter = make("Meter", Vec3(0), &meterCanvas);
    rect(meter, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    auto& img = meter.addComponent<Image>();

    EXPECT_EQ(c.screenRect(), (Rect{360, 295, 80, 10}));  // centred on the screen centre
    fighter.setPosition(Vec3(0, 0, 10));
    c.followOffset = Vec3(0, 2, 0);
    Vec3 p = Camera::main(host)->worldToScreenPoint(Vec3(0, 2, 10));
    Rect r = c.screenRect();
    EXPECT_NEAR(r.x, p.x - 40, 1e-3f);
    EXPECT_NEAR(r.y, p.y - 5, 1e-3f);
    auto items = ui().layout(host);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].widget, &img);
    EXPECT_EQ(items[0].rect, r);

    fighter.setPosition(Vec3(0, 0, -20));  // behind the camera: not drawn
    EXPECT_FALSE(c.visible());
    EXPECT_TRUE(ui().layout(host).empty());
}

TEST_F(Widgets, ButtonPressesCallTheirBindingsInStepOne) {
    Probe& probe = make("Target").addComponent<Probe>();
    Button& b = button("Buy", probe);
    ui().queuePress(b);
    EXPECT_EQ(probe.count, 0);  // queued, not yet dispatched
    frames(1);
    EXPECT_EQ(probe.count, 11);
    b.press();  // what a tap does, directly
    EXPECT_EQ(probe.count, 22);
    EXPECT_EQ(ui().buttonAt(host, Vec2(400, 300)), &b);
    EXPECT_EQ(ui().buttonAt(host, Vec2(10, 10)), nullptr);
}

TEST_F(Widgets, HiddenOrDisabledButtonsCannotBePressed) {
    Probe& probe = make("Target").addComponent<Probe>();
    Button& b = button("Buy", probe);
    b.entity().setActive(false);
    EXPECT_FALSE(b.shown());
    b.press();
    ui().queuePress(b);
    frames(1);
    EXPECT_EQ(probe.count, 0);
    EXPECT_EQ(ui().buttonAt(host, Vec2(400, 300)), nullptr);

    b.entity().setActive(true);
    canvas->setActive(false);  // hiding a parent hides the button too
    EXPECT_FALSE(b.canPress());
    canvas->setActive(true);
    b.interactable = false;
    b.press();
    EXPECT_EQ(probe.count, 0);

    // A tap reported in a frame whose end destroys the button is skipped in the next frame.
    b.interactable = true;
    auto& tapper = make("Tapper").addComponent<TapAndDestroy>();
    tapper.button = Ref<Button>(&b);
    frames(2);
    EXPECT_FALSE(tapper.button);
    EXPECT_EQ(probe.count, 0);
}

// A tap is the pointer going down and coming up: on the topmost element under it, in drawing
// order. The button sits at the centre (350..450, 280..320); a panel on a later canvas covers
// it from x = 410 on; a disabled button and a banner-like cover sit elsewhere.
TEST_F(Widgets, APointerTapPressesTheTopmostButtonWhereItWentDownAndUp) {
    Probe& probe = make("Target").addComponent<Probe>();
    Button& b = button("Buy", probe);
    Entity& modalCanvas = make("Modal");
    modalCanvas.addComponent<Canvas>().sortingOrder = 5;
    Entity& panel = make("Sheet", Vec3(0), &modalCanvas);
    rect(panel, Vec2(0), Vec2(0), Vec2(0), Vec2(410, 200), Vec2(200, 200));
    panel.addComponent<Panel>();
    Entity& off = make("Off", Vec3(0), canvas);
    rect(off, Vec2(0), Vec2(0), Vec2(0), Vec2(0, 500), Vec2(100, 50));
    off.addComponent<Button>().interactable = false;
    ui().setScreenCover([](Vec2 at) { return at.y < 50.0f; });
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down at the first point, moves, up at the last
        int count;               // the probe's count after the tap (a press adds 11)
        bool overUi;             // the game under the UI is told to leave the press alone
    };
    const Case cases[] = {
        {"down and up on the button", {Vec2(370, 300), Vec2(372, 305)}, 11, true},
        {"down on it, up beside it", {Vec2(370, 300), Vec2(370, 340)}, 0, true},
        {"down beside it, up on it", {Vec2(370, 340), Vec2(370, 300)}, 0, false},
        {"dragged off and back", {Vec2(370, 300), Vec2(200, 300), Vec2(370, 300)}, 0, true},
        {"on the half the panel covers", {Vec2(430, 300), Vec2(430, 300)}, 0, true},
        {"on a disabled button", {Vec2(50, 525), Vec2(50, 525)}, 0, true},
        {"on nothing", {Vec2(50, 100), Vec2(50, 100)}, 0, false},
        {"under the cover", {Vec2(50, 10), Vec2(50, 10)}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe.count = 0;
        Input& in = host.input();
        in.queuePointer(PointerPhase::Down, c.path.front());
        frames(1);
        EXPECT_EQ(in.pointerOverUi(), c.overUi);
        // Held (drawn pressed) while the press rests on the button it began on.
        EXPECT_EQ(ui().heldButton(), ui().buttonAt(host, c.path.front()));
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            in.queuePointer(PointerPhase::Move, c.path[i]);
            frames(1);
        }
        in.queuePointer(PointerPhase::Up, c.path.back());
        frames(1);
        EXPECT_EQ(probe.count, c.count);
        EXPECT_EQ(ui().heldButton(), nullptr);
    }
    // What a tap would press, asked directly, follows the same order.
    EXPECT_EQ(ui().buttonAt(host, Vec2(370, 300)), &b);
    EXPECT_EQ(ui().buttonAt(host, Vec2(430, 300)), nullptr);
    ASSERT_TRUE(ui().topmostAt(host, Vec2(430, 300)).has_value());
    EXPECT_EQ(ui().topmostAt(host, Vec2(430, 300))->entity, &panel);
    // A press by name is a tap at the centre, which the panel does not cover: it goes through.
    ui().queuePress(b);
    frames(1);
    EXPECT_EQ(probe.count, 11);
    panel.getComponent<RectTransform>()->anchoredPosition = Vec2(300, 200);  // now it does
    ui().queuePress(b);
    frames(1);
    EXPECT_EQ(probe.count, 11);
}

TEST_F(Widgets, ImageFillStaysWithinZeroAndOne) {
    auto& img = make("Meter", Vec3(0), canvas).addComponent<Image>();
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    for (int hit = 1; hit <= 12; ++hit) {
        img.setFillAmount(img.fillAmount() - 0.1f);
    }
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
    img.setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    img.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);

    img.setFillAmount(0.25f);
    Rect full{0, 0, 200, 40};
    EXPECT_EQ(img.filledRect(full), (Rect{0, 0, 50, 40}));
    img.fillOrigin = 1;
    EXPECT_EQ(img.filledRect(full), (Rect{150, 0, 50, 40}));
    img.fillMethod = FillMethod::Vertical;
    img.fillOrigin = 0;  // from the bottom
    EXPECT_EQ(img.filledRect(full), (Rect{0, 30, 200, 10}));
}

TEST_F(Widgets, SlidersClampAndReportChanges) {
    Probe& probe = make("Target").addComponent<Probe>();
    auto& s = make("Slider", Vec3(0), canvas).addComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    s.onValueChanged.push_back(Binding{Ref<Entity>(&probe.entity()), "Probe", "bump", {}});
    s.setValue(4);
    s.setValue(4);  // no change, no call
    s.setValue(25);
    EXPECT_FLOAT_EQ(s.value(), 10.0f);
    s.setValue(30);  // still 10 after clamping: no change
    EXPECT_EQ(probe.count, 2);
    s.wholeNumbers = true;
    s.setValue(3.6f);
    EXPECT_FLOAT_EQ(s.value(), 4.0f);
}

TEST_F(Widgets, LayoutListsShownWidgetsInDrawingOrder) {
    Entity& panel = make("Panel", Vec3(0), canvas);
    panel.addComponent<Panel>();
    Entity& label = make("Label", Vec3(0), &panel);
    auto& text = label.addComponent<Text>();
    text.setText("Level 1");
    Entity& overlay = make("Overlay");
    overlay.addComponent<Canvas>().sortingOrder = -1;  // drawn first
    auto& back = make("Back", Vec3(0), &overlay).addComponent<Panel>();
    make("Loose").addComponent<Text>();  // outside any canvas: not drawn

    auto items = ui().layout(host);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].widget, &back);
    EXPECT_EQ(items[1].widget, panel.getComponent<Panel>());
    EXPECT_EQ(items[2].widget, &text);
    label.setActive(false);
    EXPECT_EQ(ui().layout(host).size(), 2u);
}

}  // namespace
}  // namespace gf::test
