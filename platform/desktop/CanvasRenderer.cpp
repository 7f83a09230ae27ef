// UI widgets through ImGui draw lists. Buttons are pressed by the UI service from the engine's
// pointer (the same path as the page's touch and the driver's pointer); sliders use an invisible
// ImGui item for their drag.
//   beginFrame / draw   the canvas window and the walk over the UI layout
//   drawText            shrink-to-fit, word wrap and alignment of labels
//   drawButton          look (own or the entity's image) and the held look
#include "platform/desktop/CanvasRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Panel.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"
#include "platform/desktop/ImGuiLayer.h"

namespace gf {

namespace {

constexpr const char* kWindowName = "##canvas";
constexpr ImGuiWindowFlags kWindowFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove;

constexpr float kSmallestTextScale = 0.6f;    // labels shrink this far to fit before they wrap,
constexpr float kSmallestTextPoints = 12.0f;  // but never below what a phone's screen can show
constexpr float kLabelMargin = 0.06f;         // of a button's width, each side of its label
const Color kButtonFace{0.16f, 0.45f, 0.86f, 1.0f};

ImU32 toU32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

float luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Words of `text` broken into lines no wider than `width` (explicit newlines kept).
std::vector<std::string> wrapLines(ImFont* font, float size, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
        std::string line;
        std::size_t pos = 0;
        while (pos <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', pos);
            std::string word =
                paragraph.substr(pos, space == std::string::npos ? space : space - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() &&
                font->CalcTextSizeA(size, 1e9f, 0.0f, candidate.c_str()).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (space == std::string::npos) {
                break;
            }
            pos = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

CanvasRenderer::Box CanvasRenderer::toBox(const Rect& r) const {
    return Box{layer_.toPoints(r.x), layer_.toPoints(r.y), layer_.toPoints(r.x + r.width),
               layer_.toPoints(r.y + r.height)};
}

void CanvasRenderer::beginFrame() {
    // Opened first, and never brought to the front, the canvas window stays behind the
    // immediate-mode GUI's areas.
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin(kWindowName, nullptr, kWindowFlags);
    ImGui::End();
    ImGui::PopStyleVar();
}

void CanvasRenderer::draw(Host& host, Vec2 /*screenSize*/) {
    UiSystem* ui = host.service<UiSystem>();
    if (ui == nullptr) {
        return;
    }
    std::vector<UiElement> elements = ui->layout(host);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin(kWindowName, nullptr, kWindowFlags);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (const UiElement& e : elements) {
        ImGui::PushID(e.widget);
        if (auto* panel = objectCast<Panel>(e.widget)) {
            drawPanel(list, toBox(e.rect), *panel);
        } else if (auto* image = objectCast<Image>(e.widget)) {
            drawImage(list, e, *image);
        } else if (auto* text = objectCast<Text>(e.widget)) {
            drawText(list, toBox(e.rect), text->text().c_str(),
                     static_cast<float>(text->fontSize) * e.canvas->scaleFactor(), text->color,
                     static_cast<int>(text->alignment), text->fontSize >= 28);
        } else if (auto* button = objectCast<Button>(e.widget)) {
            drawButton(list, e, *button, *ui);
        } else if (auto* slider = objectCast<Slider>(e.widget)) {
            drawSlider(list, e, *slider);
        }
        ImGui::PopID();
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

void CanvasRenderer::drawPanel(ImDrawList& list, const Box& b, const Panel& panel) {
    // Round only the corners that stand free: a panel along a screen edge stays square there.
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    bool left = b.x0 <= 0.5f;
    bool top = b.y0 <= 0.5f;
    bool right = b.x1 >= screen.x - 0.5f;
    bool bottom = b.y1 >= screen.y - 0.5f;
    ImDrawFlags corners = (left || top ? 0 : ImDrawFlags_RoundCornersTopLeft) |
                          (right || top ? 0 : ImDrawFlags_RoundCornersTopRight) |
                          (left || bottom ? 0 : ImDrawFlags_RoundCornersBottomLeft) |
                          (right || bottom ? 0 : ImDrawFlags_RoundCornersBottomRight);
    float rounding = corners == 0 ? 0.0f : std::min(layer_.toPoints(10.0f), (b.y1 - b.y0) * 0.2f);
    list.AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1), toU32(panel.color), rounding,
                       corners == 0 ? ImDrawFlags_RoundCornersNone : corners);
}

void CanvasRenderer::drawImage(ImDrawList& list, const UiElement& e, const Image& image) {
    Box b = toBox(image.filledRect(e.rect));
    if (b.x1 > b.x0 && b.y1 > b.y0) {
        list.AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1), toU32(image.color));
    }
}

void CanvasRenderer::drawText(ImDrawList& list, const Box& b, const char* text, float pixels,
                              Color color, int alignment, bool bold) {
    if (text[0] == '\0' || pixels <= 0.0f) {
        return;
    }
    ImFont* font = layer_.font(bold ? FontWeight::Bold : FontWeight::Regular, pixels);
    float width = std::max(b.x1 - b.x0, 1.0f);
    float size = layer_.toPoints(pixels);
    float natural = font->CalcTextSizeA(size, 1e9f, 0.0f, text).x;
    if (natural > width && std::string(text).find('\n') == std::string::npos) {
        // A little under the exact fit: glyph advances do not scale quite linearly, and a label
        // shrunk to the exact width could measure a hair wider and wrap.
        float floor = std::min(size, kSmallestTextPoints);
        size = std::max(size * std::max(width / natural * 0.97f, kSmallestTextScale), floor);
    }
    std::vector<std::string> lines = wrapLines(font, size, text, width);
    float lineHeight = size * 1.15f;
    float y = (b.y0 + b.y1) * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f;
    // Light text gets a dark rim and a drop shadow, so that it reads on a pale floor or sky as
    // well as on a panel.
    bool rim = luminance(color) > 0.5f;
    float offset = std::max(1.0f, size * 0.05f);
    ImU32 dark = toU32(Color(0.05f, 0.07f, 0.12f, 0.55f * color.a));
    for (const std::string& line : lines) {
        float w = font->CalcTextSizeA(size, 1e9f, 0.0f, line.c_str()).x;
        float x = alignment == 1 ? (b.x0 + b.x1 - w) * 0.5f : alignment == 2 ? b.x1 - w : b.x0;
        if (rim) {
            list.AddText(font, size, ImVec2(x + offset, y + offset * 2.0f), dark, line.c_str());
            for (int i = 0; i < 8; ++i) {
                float a = static_cast<float>(i) * 0.785398f;
                list.AddText(font, size, ImVec2(x + std::cos(a) * offset, y + std::sin(a) * offset),
                             dark, line.c_str());
            }
        }
        list.AddText(font, size, ImVec2(x, y), toU32(color), line.c_str());
        y += lineHeight;
    }
}

void CanvasRenderer::drawButton(ImDrawList& list, const UiElement& e, Button& button,
                                UiSystem& ui) {
    Box b = toBox(e.rect);
    ImVec2 min(b.x0, b.y0);
    ImVec2 max(b.x1, b.y1);
    ImVec2 size(std::max(b.x1 - b.x0, 1.0f), std::max(b.y1 - b.y0, 1.0f));
    // Taps reach buttons through the UI service, from the engine's pointer, as in every back end;
    // here a button only shows that it is held.
    bool held = ui.heldButton() == &button;
    // The entity's image (or panel) is the button's face when it has one, as scenes expect.
    const Image* image = e.entity->getComponent<Image>();
    const Panel* panel = e.entity->getComponent<Panel>();
    Color face = image != nullptr ? image->color : panel != nullptr ? panel->color : kButtonFace;
    float rounding = std::min(layer_.toPoints(12.0f), size.y * 0.25f);
    if (image == nullptr && panel == nullptr) {
        list.AddRectFilled(min, max, toU32(face), rounding);
    }
    if (!button.canPress()) {
        list.AddRectFilled(min, max, toU32(Color(0.5f, 0.5f, 0.5f, 0.45f)), rounding);
    } else if (held) {
        list.AddRectFilled(min, max, toU32(Color(0.0f, 0.0f, 0.0f, 0.22f)), rounding);
    }
    if (!button.label.empty()) {
        Color ink = luminance(face) > 0.6f ? Color(0.10f, 0.12f, 0.16f, 1.0f) : Color(1.0f);
        float pixels = Button::labelPixels(e.rect.height, e.canvas->scaleFactor());
        // The label fits inside a margin, so that neither its letters nor their rim run to the
        // face's edges ("Add fighter" and "Settings" touched them on a phone).
        float margin = (b.x1 - b.x0) * kLabelMargin;
        Box inner{b.x0 + margin, b.y0, b.x1 - margin, b.y1};
        drawText(list, inner, button.label.c_str(), pixels, ink, 1, true);
    }
}

void CanvasRenderer::drawSlider(ImDrawList& list, const UiElement& e, Slider& slider) {
    Box b = toBox(e.rect);
    ImVec2 size(std::max(b.x1 - b.x0, 1.0f), std::max(b.y1 - b.y0, 1.0f));
    ImGui::SetCursorScreenPos(ImVec2(b.x0, b.y0));
    ImGui::InvisibleButton("slider", size);
    float range = slider.maxValue - slider.minValue;
    if (ImGui::IsItemActive() && range != 0.0f) {
        float t = std::clamp((ImGui::GetIO().MousePos.x - b.x0) / size.x, 0.0f, 1.0f);
        slider.setValue(slider.minValue + t * range);
    }
    float t =
        range != 0.0f ? std::clamp((slider.value() - slider.minValue) / range, 0.0f, 1.0f) : 0.0f;
    float cy = (b.y0 + b.y1) * 0.5f;
    float track = std::max(size.y * 0.18f, 2.0f);
    float knob = std::max(size.y * 0.42f, 4.0f);
    float x = b.x0 + t * size.x;
    list.AddRectFilled(ImVec2(b.x0, cy - track), ImVec2(b.x1, cy + track),
                       toU32(Color(0.0f, 0.0f, 0.0f, 0.35f)), track);
    list.AddRectFilled(ImVec2(b.x0, cy - track), ImVec2(x, cy + track), toU32(kButtonFace), track);
    list.AddCircleFilled(ImVec2(x, cy), knob, toU32(Color(1.0f)));
    list.AddCircle(ImVec2(x, cy), knob, toU32(Color(0.0f, 0.0f, 0.0f, 0.3f)), 0, 1.5f);
}

}  // namespace gf
