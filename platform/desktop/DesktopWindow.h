// The SDL2 window and its OpenGL context: a resizable, high-DPI aware window that starts at phone
// proportions (720 x 1280, or fitted to the screen), an OpenGL 3.3 core context (GLES 3.0 when
// desktop GL is not offered, or when asked for: the phone's and the browser's GL) and vsync.
#pragma once

#include <string>

#include "host/core/Types.h"
#include "platform/desktop/GlShader.h"

struct SDL_Window;

namespace gf {

struct WindowOptions {
    int width = 720;
    int height = 1280;
    bool fullscreen = false;
    bool vsync = true;
    bool gles = false;  // ask for OpenGL ES 3.0 straight away
};

class DesktopWindow {
  public:
    // Opens the window and makes its context current; on failure says why in `error`.
    bool init(const WindowOptions& options, std::string& error);
    void shutdown();
    void beginFrame();  // binds the default framebuffer at the full drawable size
    void endFrame();    // presents the frame

    void toggleFullscreen();
    Vec2 drawableSize() const;  // pixels: what the renderer, the camera and the UI use
    Vec2 windowSize() const;    // window coordinates: what mouse events carry
    GlslDialect dialect() const { return dialect_; }
    bool vsync() const { return vsync_; }
    std::string glDescription() const;  // "OpenGL 4.5 (Core Profile) Mesa ... / llvmpipe"

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

  private:
    bool createContext(bool gles, std::string& error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlslDialect dialect_ = GlslDialect::Core330;
    bool vsync_ = false;
    bool videoStarted_ = false;
};

}  // namespace gf
