// Maps beginArea / endArea / button onto ImGui windows, child regions and buttons.
#include "platform/desktop/ImGuiImmediateGui.h"

#include <imgui.h>

#include <string>

#include "platform/desktop/ImGuiLayer.h"

namespace gf {

namespace {

constexpr ImGuiWindowFlags kAreaFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize;

}  // namespace

void ImGuiImmediateGui::beginFrame() {
    areaCount_ = 0;
    depth_ = 0;
    buttonCount_ = 0;
    looseOpen_ = false;
}

void ImGuiImmediateGui::endFrame() {
    while (depth_ > 0) {
        endArea();
    }
    if (looseOpen_) {
        ImGui::End();
        looseOpen_ = false;
    }
}

void ImGuiImmediateGui::beginArea(Rect r) {
    if (looseOpen_) {
        ImGui::End();  // loose buttons so far stay where they are; the area is its own window
        looseOpen_ = false;
    }
    ImVec2 pos(layer_.toPoints(r.x), layer_.toPoints(r.y));
    ImVec2 size(layer_.toPoints(r.width), layer_.toPoints(r.height));
    std::string id = "##gui-area-" + std::to_string(areaCount_++);
    if (depth_ == 0) {
        ImGui::SetNextWindowPos(pos);
        // At least the area's size; wider when a label needs it, rather than cutting it off.
        ImGui::SetNextWindowSizeConstraints(size, ImVec2(1e6f, 1e6f));
        ImGui::Begin(id.c_str(), nullptr, kAreaFlags);
    } else {
        // A nested area: positioned inside its parent, like the engine's nested layout areas.
        ImGui::SetCursorScreenPos(
            ImVec2(ImGui::GetWindowPos().x + pos.x, ImGui::GetWindowPos().y + pos.y));
        ImGui::BeginChild(id.c_str(), size, false, ImGuiWindowFlags_NoBackground);
    }
    ++depth_;
}

void ImGuiImmediateGui::endArea() {
    if (depth_ == 0) {
        return;  // an unmatched end is ignored rather than closing ImGui's own windows
    }
    --depth_;
    if (depth_ == 0) {
        ImGui::End();
    } else {
        ImGui::EndChild();
    }
}

void ImGuiImmediateGui::ensureWindow() {
    if (depth_ == 0 && !looseOpen_) {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::Begin("##gui-loose", nullptr, kAreaFlags);
        looseOpen_ = true;
    }
}

void ImGuiImmediateGui::label(const std::string& text) {
    ensureWindow();
    ImGui::TextUnformatted(text.c_str());
}

bool ImGuiImmediateGui::button(const std::string& label) {
    ensureWindow();
    ImGui::PushID(buttonCount_++);  // equal labels in one area stay separate buttons
    bool pressed = ImGui::Button(label.c_str());
    ImGui::PopID();
    return pressed;
}

}  // namespace gf
