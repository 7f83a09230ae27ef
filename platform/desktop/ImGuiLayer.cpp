// Starts Dear ImGui with its SDL2 platform backend and the project's own GL renderer for it.
#include "platform/desktop/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <fstream>

#include "host/core/Log.h"

namespace gf {

namespace {

// Text sizes the UI asks for fall between these; each is rasterised once.
constexpr float kFontSizes[] = {16.0f, 26.0f, 36.0f, 50.0f, 70.0f, 96.0f};
constexpr float kDefaultFontPixels = 26.0f;  // the immediate-mode GUI: finger-sized buttons
// Sizes from here up are rasterised without horizontal oversampling.
constexpr float kOversampledBelow = 36.0f;

bool readable(const char* path) {
    return std::ifstream(path).good();
}

}  // namespace

bool ImGuiLayer::init(SDL_Window* window, void* glContext, GlslDialect dialect, Log& log) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the player's working directory
    io.LogFilename = nullptr;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        ImGui::DestroyContext();
        return false;
    }
    loadFonts(log);
    std::string error;
    if (!renderer_.init(dialect, error)) {
        log.error("desktop: ImGui's renderer: " + error);
        renderer_.shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        fonts_.clear();
        return false;
    }
    started_ = true;
    applyStyle();
    return true;
}

namespace {

// Latin-1 and the two stars of the level map and the win panel (filled and outlined).
const ImWchar* glyphs() {
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2605, 0x2606, 0};
    return ranges;
}

}  // namespace

void ImGuiLayer::loadFonts(Log& log) {
    ImGuiIO& io = ImGui::GetIO();
    fonts_.clear();
    trueType_ = readable(kRegularFont);
    if (!trueType_) {
        log.warning(std::string("desktop: font ") + kRegularFont +
                    " not found; using ImGui's built-in font");
        ImFont* builtIn = io.Fonts->AddFontDefault();
        fonts_.push_back({13.0f, FontWeight::Regular, builtIn});
        return;
    }
    bool bold = readable(kBoldFont);
    auto add = [&io](const char* file, float size) {
        ImFontConfig config;
        // Large glyphs need no horizontal oversampling for their sub-pixel placement, and the
        // atlas's rasterising, most of the GUI's start, is about a third without it.
        config.OversampleH = size >= kOversampledBelow ? 1 : config.OversampleH;
        return io.Fonts->AddFontFromFileTTF(file, size, &config, glyphs());
    };
    // The default font (first added) is the one the immediate-mode GUI uses.
    fonts_.push_back(
        {kDefaultFontPixels, FontWeight::Regular, add(kRegularFont, kDefaultFontPixels)});
    for (float size : kFontSizes) {
        if (size != kDefaultFontPixels) {
            fonts_.push_back({size, FontWeight::Regular, add(kRegularFont, size)});
        }
        if (bold) {
            fonts_.push_back({size, FontWeight::Bold, add(kBoldFont, size)});
        }
    }
}

void ImGuiLayer::applyStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = ImVec2(4.0f, 4.0f);
    style.FramePadding = ImVec2(14.0f, 10.0f);
    style.ItemSpacing = ImVec2(6.0f, 6.0f);
    style.FrameRounding = 6.0f;
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.Colors[ImGuiCol_Button] = ImVec4(0.16f, 0.20f, 0.28f, 0.92f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.24f, 0.32f, 0.44f, 0.95f);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(0.32f, 0.44f, 0.60f, 1.0f);
}

void ImGuiLayer::shutdown() {
    if (!started_) {
        return;
    }
    renderer_.shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    fonts_.clear();
    started_ = false;
}

void ImGuiLayer::beginFrame(float pixelScale, Vec2 pointerPixels, bool pointerDown) {
    pixelScale_ = pixelScale > 0.0f ? pixelScale : 1.0f;
    ImGuiIO& io = ImGui::GetIO();
    // Fonts are rasterised in pixels; ImGui lays out in window units.
    io.FontGlobalScale = 1.0f / pixelScale_;
    ImGui_ImplSDL2_NewFrame();
    // The SDL backend polls the system mouse, which knows nothing of fingers or scripted events.
    io.MousePos = ImVec2(toPoints(pointerPixels.x), toPoints(pointerPixels.y));
    io.MouseDown[0] = pointerDown;
    ImGui::NewFrame();
}

void ImGuiLayer::endFrame() {
    ImGui::Render();
    renderer_.render(*ImGui::GetDrawData());
}

bool ImGuiLayer::processEvent(const SDL_Event& event) {
    return ImGui_ImplSDL2_ProcessEvent(&event);
}

ImFont* ImGuiLayer::font(FontWeight weight, float pixels) const {
    ImFont* best = nullptr;
    float bestSize = 0.0f;
    for (const SizedFont& f : fonts_) {
        if (f.weight != weight) {
            continue;
        }
        // Prefer the smallest size at or above the request (downscaling stays crisp).
        bool better = best == nullptr || (bestSize < pixels && f.pixels > bestSize) ||
                      (f.pixels >= pixels && f.pixels < bestSize);
        if (better) {
            best = f.font;
            bestSize = f.pixels;
        }
    }
    if (best == nullptr) {
        return weight == FontWeight::Bold ? font(FontWeight::Regular, pixels) : ImGui::GetFont();
    }
    return best;
}

}  // namespace gf
