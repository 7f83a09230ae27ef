// The headless GUI: layout, the drawn list, and presses by label.
#include "host/ui/RecordingGui.h"

#include <algorithm>

namespace gf {

// Carries press requests through a pass and stacks widgets downward in the innermost area.
// beginFrame() takes over the waiting requests, so one made during the pass waits for the next;
// button() uses up a matching request; endFrame() publishes the drawn list and keeps what is left
// as unmatched.
void RecordingGui::beginFrame() {
    inFrame_ = true;
    areas_.clear();
    current_.clear();
    active_ = std::move(requests_);
    requests_.clear();
}

void RecordingGui::endFrame() {
    inFrame_ = false;
    drawn_ = std::move(current_);
    current_.clear();
    unmatched_ = std::move(active_);
    active_.clear();
    areas_.clear();
}

void RecordingGui::beginArea(Rect screenRect) {
    areas_.push_back(Area{screenRect, screenRect.y});
}

void RecordingGui::endArea() {
    if (!areas_.empty()) {
        areas_.pop_back();
    }
}

Rect RecordingGui::place(float height) {
    if (areas_.empty()) {
        // The implicit area stays on the stack, so the next widget continues below this one: with
        // buttons 20 high and 4 apart, tops fall at 0, 24, 48.
        areas_.push_back(Area{Rect{0.0f, 0.0f, screen_.x, screen_.y}, 0.0f});
    }
    Area& a = areas_.back();
    Rect r{a.rect.x, a.cursorY, a.rect.width, height};
    a.cursorY += height + kSpacing;
    return r;
}

bool RecordingGui::button(const std::string& label) {
    GuiItem item{"button", label, place(kButtonHeight), false};
    auto it = std::find(active_.begin(), active_.end(), label);
    if (inFrame_ && it != active_.end()) {
        active_.erase(it);
        item.pressed = true;
    }
    current_.push_back(item);
    return item.pressed;
}

void RecordingGui::label(const std::string& text) {
    current_.push_back(GuiItem{"label", text, place(kButtonHeight), false});
}

}  // namespace gf
