// RecordingGui: the headless immediate-mode GUI. It lays buttons out like a simple GUI would
// (stacked in their area, kButtonHeight high with kSpacing between), lists what the last pass
// drew, and presses a button by its label on request: pressNext(label) makes the first button
// with that label in the next pass answer true (one request, one press).
#pragma once

#include <string>
#include <vector>

#include "host/ui/ImmediateGui.h"
#include "host/ui/Rect.h"

namespace gf {

struct GuiItem {
    std::string kind;  // "button" or "label"
    std::string label;
    Rect rect;
    bool pressed = false;
};

class RecordingGui : public ImmediateGui {
  public:
    RecordingGui* asRecorder() override { return this; }
    static constexpr float kButtonHeight = 20.0f;
    static constexpr float kSpacing = 4.0f;

    explicit RecordingGui(Vec2 screenSize = Vec2(720.0f, 1280.0f)) : screen_(screenSize) {}

    void beginFrame() override;
    void endFrame() override;
    void beginArea(Rect screenRect) override;
    void endArea() override;
    bool button(const std::string& label) override;
    void label(const std::string& text) override;

    void setScreenSize(Vec2 size) { screen_ = size; }
    void pressNext(const std::string& label) { requests_.push_back(label); }
    // What the last complete pass drew, in drawing order.
    const std::vector<GuiItem>& drawn() const { return drawn_; }
    // Requests of the last pass that found no button with their label.
    const std::vector<std::string>& unmatched() const { return unmatched_; }

  private:
    struct Area {
        Rect rect;
        float cursorY;
    };
    Rect place(float height);

    Vec2 screen_;
    std::vector<Area> areas_;
    std::vector<GuiItem> current_;
    std::vector<GuiItem> drawn_;
    std::vector<std::string> requests_;  // waiting for the next pass
    std::vector<std::string> active_;    // the requests this pass answers
    std::vector<std::string> unmatched_;
    bool inFrame_ = false;
};

}  // namespace gf
