// Banners are plain bars with their label; a full-screen overlay dims the game and shows a card
// with its label, its note and a close button. A tap is a press and release on the same thing.
#include "platform/desktop/OverlayRenderer.h"

#include <imgui.h>

#include <algorithm>

#include "platform/desktop/ImGuiLayer.h"

namespace gf {

namespace {

// Works from a per-frame copy of the source's overlays and the screen size stored with it.
// refresh() takes that copy, handlePointer() pairs a press with its release and passes the tap or
// close to the source, and draw() paints the same list. Layout and hit tests are in screen pixels;
// draw() converts to ImGui points only at the end. The close button's rectangle comes from one
// function for both hit test and drawing, so what is seen is what answers.
ImU32 rgba(float r, float g, float b, float a) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

Rect card(Vec2 screen) {
    float w = screen.x * 0.84f;
    float h = std::min(screen.y * 0.5f, w * 1.2f);
    return Rect{(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
}

}  // namespace

// Sits 8% of the card's height above its bottom edge. For the 907.2 x 960 card, width is capped at
// 360 and height is 134.4, at (360, 1228.8).
Rect OverlayRenderer::closeButton(Vec2 screen) {
    Rect c = card(screen);
    float w = std::min(c.width * 0.6f, 360.0f);
    float h = std::max(56.0f, c.height * 0.14f);
    return Rect{c.x + (c.width - w) * 0.5f, c.y + c.height - h - c.height * 0.08f, w, h};
}

Rect OverlayRenderer::rectOf(const ScreenOverlay& o) const {
    return o.fullScreen ? Rect{0.0f, 0.0f, screen_.x, screen_.y} : o.rect;
}

bool OverlayRenderer::blocksInput() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const ScreenOverlay& o) { return o.fullScreen; });
}

bool OverlayRenderer::covers(Vec2 pointer) const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [&](const ScreenOverlay& o) { return rectOf(o).contains(pointer); });
}

void OverlayRenderer::refresh(Vec2 screen) {
    screen_ = screen;
    overlays_ = source_ != nullptr ? source_->overlays() : std::vector<ScreenOverlay>{};
}

void OverlayRenderer::handlePointer(Vec2 pointer, bool pointerDown) {
    bool wentDown = pointerDown && !wasDown_;
    bool wentUp = !pointerDown && wasDown_;
    // Stored before any hit test so that each press or release edge is seen exactly once.
    wasDown_ = pointerDown;
    // The topmost overlay under the pointer: full-screen ones sit above the banners.
    const ScreenOverlay* top = nullptr;
    for (const ScreenOverlay& o : overlays_) {
        // Follows the draw order: a later overlay wins over an earlier one of its kind, but a
        // banner never replaces a full-screen one.
        if (rectOf(o).contains(pointer) && (top == nullptr || o.fullScreen || !top->fullScreen)) {
            top = &o;
        }
    }
    bool onClose = top != nullptr && top->fullScreen && closeButton(screen_).contains(pointer);
    if (wentDown) {
        pressed_ = top != nullptr ? top->id : 0;
        pressedClose_ = onClose;
    }
    // Compared by id, since refresh() replaces the list between press and release and a pointer
    // into it would dangle.
    if (wentUp && pressed_ != 0 && top != nullptr && top->id == pressed_) {
        if (top->fullScreen && pressedClose_ && onClose) {
            source_->close(top->id);
        } else if (!top->fullScreen) {
            source_->tap(top->id);
        }
        // This replaces the list that top points into, so top must not be used afterwards.
        refresh(screen_);
    }
    if (wentUp) {
        pressed_ = 0;
        pressedClose_ = false;
    }
}

void OverlayRenderer::draw() {
    if (overlays_.empty()) {
        return;
    }
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    auto box = [this](const Rect& r) {
        return std::make_pair(
            ImVec2(layer_.toPoints(r.x), layer_.toPoints(r.y)),
            ImVec2(layer_.toPoints(r.x + r.width), layer_.toPoints(r.y + r.height)));
    };
    auto text = [&](const std::string& s, float pixels, const Rect& r, float yFraction,
                    ImU32 colour, FontWeight weight) {
        if (s.empty()) {
            return;
        }
        ImFont* font = layer_.font(weight, pixels);
        float size = layer_.toPoints(pixels);
        ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, s.c_str());
        auto [min, max] = box(r);
        // A label wider than its card (a narrow phone) shrinks to fit, not below 12 points.
        float room = (max.x - min.x) * 0.92f;
        if (extent.x > room && extent.x > 0.0f) {
            // The inner min keeps text that starts below 12 points from growing. Size 20 with
            // extent 300 and room 200 gives 13.3; size 10 stays at 10.
            size = std::max(size * room / extent.x, std::min(size, 12.0f));
            // Measured again because the centring below needs the width at the reduced size.
            extent = font->CalcTextSizeA(size, 1e9f, 0.0f, s.c_str());
        }
        float x = (min.x + max.x - extent.x) * 0.5f;
        float y = min.y + (max.y - min.y) * yFraction - extent.y * 0.5f;
        list.AddText(font, size, ImVec2(x, y), colour, s.c_str());
    };
    for (const ScreenOverlay& o : overlays_) {
        if (o.fullScreen) {
            continue;
        }
        auto [min, max] = box(o.rect);
        list.AddRectFilled(min, max, rgba(0.12f, 0.13f, 0.16f, 0.96f));
        list.AddRect(min, max, rgba(1.0f, 0.78f, 0.2f, 0.9f), 0.0f, 0, 2.0f);
        // A 60 pixel high banner gets 19.2 pixel text; the limits take over below 37.5 and above
        // 87.5.
        float pixels = std::clamp(o.rect.height * 0.32f, 12.0f, 28.0f);
        text(o.label, pixels, o.rect, 0.5f, rgba(1.0f, 1.0f, 1.0f, 0.95f), FontWeight::Regular);
    }
    // A second pass, so that the dimming also covers banners listed later.
    for (const ScreenOverlay& o : overlays_) {
        if (!o.fullScreen) {
            continue;
        }
        auto [smin, smax] = box(Rect{0.0f, 0.0f, screen_.x, screen_.y});
        list.AddRectFilled(smin, smax, rgba(0.02f, 0.03f, 0.06f, 0.72f));
        Rect c = card(screen_);
        auto [cmin, cmax] = box(c);
        list.AddRectFilled(cmin, cmax, rgba(0.97f, 0.97f, 0.99f, 1.0f), layer_.toPoints(18.0f));
        text("Ad", 26.0f, Rect{c.x, c.y, c.width, c.height * 0.22f}, 0.6f,
             rgba(0.55f, 0.58f, 0.65f, 1.0f), FontWeight::Bold);
        text(o.label, 40.0f, c, 0.38f, rgba(0.1f, 0.12f, 0.18f, 1.0f), FontWeight::Bold);
        text(o.note, 26.0f, c, 0.55f, rgba(0.3f, 0.33f, 0.4f, 1.0f), FontWeight::Regular);
        Rect close = closeButton(screen_);
        auto [bmin, bmax] = box(close);
        // Stays lit when the pointer slides off the button, until the release clears the press.
        bool down = pressedClose_ && pressed_ == o.id;
        list.AddRectFilled(bmin, bmax,
                           down ? rgba(0.11f, 0.33f, 0.66f, 1.0f) : rgba(0.16f, 0.45f, 0.86f, 1.0f),
                           layer_.toPoints(12.0f));
        text("Close", 32.0f, close, 0.5f, rgba(1.0f, 1.0f, 1.0f, 1.0f), FontWeight::Bold);
    }
}

}  // namespace gf
