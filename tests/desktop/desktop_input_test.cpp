// The pointer a player holds keeps its place on the window when the drawable changes size under
// it.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/input/Input.h"
#include "platform/desktop/DesktopInput.h"

namespace gf {
namespace {

SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

struct Resize {
    const char* what;
    bool touch;
    Vec2 window;
    Vec2 drawable;
    Vec2 expected;  // where the held pointer is in pixels after the resize
};

// Held at the screen point (25%, 50%) of a 100 x 200 window drawn at 2x.
class HeldPointer : public ::testing::TestWithParam<Resize> {};

TEST_P(HeldPointer, KeepsItsPlaceInTheWindow) {
    const Resize& c = GetParam();
    Input input;
    DesktopInput desktop;
    desktop.init(input);
    desktop.beginFrame({100.0f, 200.0f}, {200.0f, 400.0f});
    desktop.handleEvent(c.touch ? finger(SDL_FINGERDOWN, 0.25f, 0.5f)
                                : mouse(SDL_MOUSEBUTTONDOWN, 25, 100));
    input.beginFrame();
    ASSERT_EQ(input.pointerPosition(), Vec2(50.0f, 200.0f));

    desktop.beginFrame(c.window, c.drawable);
    input.beginFrame();
    EXPECT_EQ(desktop.pointerPixels(), c.expected) << c.what;
    EXPECT_EQ(input.pointerPosition(), c.expected) << c.what;
    EXPECT_TRUE(input.pointerDown()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Resizes, HeldPointer,
    ::testing::Values(
        // The page lowers its drawing scale from 2x to 1.5x: the canvas keeps its CSS size.
        Resize{"touch, drawing scale lowered", true, {100, 200}, {150, 300}, {37.5f, 150}},
        Resize{"mouse, drawing scale lowered", false, {100, 200}, {150, 300}, {37.5f, 150}},
        // A larger window at the same 2x: the pointer keeps its place in the window.
        Resize{"mouse, window enlarged", false, {200, 200}, {400, 400}, {50, 200}},
        Resize{"touch, window enlarged", true, {200, 200}, {400, 400}, {50, 200}}),
    [](const auto& info) {
        return std::string(info.param.touch ? "touch" : "mouse") + std::to_string(info.index);
    });

TEST(HeldPointer, AResizeMovesNothingThatIsNotHeld) {
    Input input;
    DesktopInput desktop;
    desktop.init(input);
    desktop.beginFrame({100.0f, 200.0f}, {200.0f, 400.0f});
    desktop.handleEvent(finger(SDL_FINGERDOWN, 0.25f, 0.5f));
    desktop.handleEvent(finger(SDL_FINGERUP, 0.25f, 0.5f));
    input.beginFrame();
    input.beginFrame();
    desktop.beginFrame({100.0f, 200.0f}, {150.0f, 300.0f});
    input.beginFrame();
    EXPECT_FALSE(input.pointerWentDown() || input.pointerDown());
    EXPECT_EQ(desktop.pointerPixels(), Vec2(50.0f, 200.0f));
}

}  // namespace
}  // namespace gf
