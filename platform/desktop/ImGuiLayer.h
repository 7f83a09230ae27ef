// Dear ImGui on the SDL2 window and the GL context: context, platform backend and renderer, and
// the fonts (DejaVu Sans when installed, ImGui's own font otherwise). UI sizes given in pixels are
// turned into ImGui's window units with toPoints().
#pragma once

#include <string>
#include <vector>

#include "host/core/Types.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/ImGuiGlRenderer.h"

struct SDL_Window;
union SDL_Event;
struct ImFont;

namespace gf {

class Log;

enum class FontWeight { Regular, Bold };

class ImGuiLayer {
  public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    bool init(SDL_Window* window, void* glContext, GlslDialect dialect, Log& log);
    void shutdown();
    // pixelScale: drawable pixels per window unit (2 on a high-DPI screen). The pointer comes
    // from the desktop input, so that touch and scripted events reach ImGui like the mouse.
    void beginFrame(float pixelScale, Vec2 pointerPixels, bool pointerDown);
    void endFrame();  // draws everything ImGui was given this frame
    bool processEvent(const SDL_Event& event);

    // The font that draws `pixels`-high text most sharply.
    ImFont* font(FontWeight weight, float pixels) const;
    float toPoints(float pixels) const { return pixels / pixelScale_; }
    float pixelScale() const { return pixelScale_; }
    bool usingTrueType() const { return trueType_; }

  private:
    struct SizedFont {
        float pixels;
        FontWeight weight;
        ImFont* font;
    };
    void loadFonts(Log& log);
    void applyStyle();

    std::vector<SizedFont> fonts_;
    ImGuiGlRenderer renderer_;
    float pixelScale_ = 1.0f;
    bool trueType_ = false;
    bool started_ = false;
};

}  // namespace gf
