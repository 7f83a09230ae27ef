// Opens the SDL window and GL context, presents frames and switches full screen.
#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>
#include "platform/desktop/GlApi.h"

#include <algorithm>
#include <string>

namespace gf {

namespace {

// Phone proportions, shrunk to fit when the screen is smaller than the requested size (with room
// left for the window's title bar and frame).
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return;
    }
    float scale = std::min(static_cast<float>(usable.w) / static_cast<float>(width),
                           static_cast<float>(usable.h) / static_cast<float>(height));
    if (scale < 1.0f) {
        scale *= 0.94f;
        width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
    }
}

}  // namespace

bool DesktopWindow::init(const WindowOptions& options, std::string& error) {
    // Touch drives the pointer itself; mice do not pretend to be fingers nor fingers to be mice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // With no display SDL quietly picks a driver that shows nothing; a player would see no
    // window at all. Only an explicit SDL_VIDEODRIVER=offscreen (rendering for tools) may use it.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver != nullptr ? driver : "";
    if ((name == "offscreen" || name == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        error = "no display found (SDL could only offer its \"" + name + "\" video driver)";
        shutdown();
        return false;
    }
    int width = options.width;
    int height = options.height;
    fitToDisplay(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The profile is set before the window exists: on X11 it decides between GLX and EGL.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    window_ = SDL_CreateWindow("Gearfuse", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        shutdown();
        return false;
    }
    if (!createContext(options.gles, error)) {
        shutdown();
        return false;
    }
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    return true;
}

bool DesktopWindow::createContext(bool gles, std::string& error) {
    std::string coreError = "not asked for";
    if (!gles) {
        context_ = SDL_GL_CreateContext(window_);
        if (context_ != nullptr) {
            dialect_ = GlslDialect::Core330;
            return true;
        }
        coreError = SDL_GetError();
    }
    // No desktop GL 3.3 here: the same renderer runs on GLES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ != nullptr) {
        dialect_ = GlslDialect::Es300;
        return true;
    }
    error = "no OpenGL 3.3 core context (" + coreError + ") and no GLES 3.0 context (" +
            SDL_GetError() + ")";
    return false;
}

void DesktopWindow::shutdown() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

void DesktopWindow::beginFrame() {
    Vec2 size = drawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
}

void DesktopWindow::endFrame() {
    SDL_GL_SwapWindow(window_);
}

void DesktopWindow::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Vec2 DesktopWindow::drawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2{static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

Vec2 DesktopWindow::windowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Vec2{static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

std::string DesktopWindow::glDescription() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " / " + text(GL_RENDERER);
}

}  // namespace gf
