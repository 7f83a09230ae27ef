// The desktop frame loop. Per frame: SDL events (input, quit, Escape, F11, resizes), the engine
// step (which renders in its step 6 through DesktopRenderService), ImGui's draw, an optional
// screenshot, and the buffer swap. A script drives the loop itself, a frame at a time.
#include "platform/desktop/DesktopBackend.h"

#include <SDL.h>
#include "platform/desktop/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "host/audio/AudioSystem.h"
#include "host/core/Host.h"
#include "host/ui/GuiSystem.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/DesktopRenderService.h"
#include "platform/desktop/ImGuiImmediateGui.h"
#include "platform/desktop/OpenAlAudioBackend.h"
#include "platform/desktop/OverlayRenderer.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Screenshot.h"
#include "platform/script/ScriptDriver.h"

namespace gf {

namespace {

constexpr float kDefaultDt = 1.0f / 60.0f;
constexpr float kLongestDt = 0.1f;  // after a stall the game slows down instead of jumping
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr std::size_t kWarmupFrames = 10;  // shader compiles and font upload are not the norm

}  // namespace

DesktopBackend::DesktopBackend() = default;

DesktopBackend::~DesktopBackend() {
    shutdown();
}

std::string DesktopBackend::preferencePath() {
    char* folder = SDL_GetPrefPath("", "gearfuse");
    if (folder == nullptr) {
        return "";
    }
    std::string path = std::string(folder) + "prefs.json";
    SDL_free(folder);
    return path;
}

bool DesktopBackend::init(Host& host, const DesktopOptions& options, std::string& error) {
    return initWindow(host, options, error) && initGui(error) && initRenderers(error);
}

bool DesktopBackend::initWindow(Host& host, const DesktopOptions& options, std::string& error) {
    host_ = &host;
    options_ = options;
    if (!options_.scriptPath.empty() &&
        !ScriptDriver::openScript(options_.scriptPath, scriptFile_, error)) {
        return false;
    }
    std::string why;
    if (!window_.init(options_.window, why)) {
        error = "cannot open a window: " + why;
        windowFailed_ = true;
        return false;
    }
    started_ = true;
    host.log().info("desktop: " + window_.glDescription());
    return true;
}

bool DesktopBackend::initGui(std::string& error) {
    if (!imgui_.init(window_.sdlWindow(), window_.glContext(), window_.dialect(), host_->log())) {
        error = "cannot start Dear ImGui on this GL context";
        shutdown();
        return false;
    }
    return true;
}

bool DesktopBackend::initRenderers(std::string& error) {
    Host& host = *host_;
    std::string why;
    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init(window_.dialect(), why)) {
        error = "renderer: " + why;
        shutdown();
        return false;
    }
    canvas_ = std::make_unique<CanvasRenderer>(imgui_);
    overlays_ = std::make_unique<OverlayRenderer>(imgui_);
    input_.init(host.input());
    host.setScreenSize(window_.drawableSize());
    renderService_ =
        &host.addService(std::make_unique<DesktopRenderService>(*scene_, *canvas_, window_));
    if (auto* gui = host.service<GuiSystem>()) {
        gui->setGui(std::make_unique<ImGuiImmediateGui>(imgui_));
    }
    if (!options_.scriptPath.empty()) {
        script_ = std::make_unique<DesktopScript>(
            host, window_, options_.fixedDt > 0.0f ? options_.fixedDt : kDefaultDt);
    }
    if (auto* audio = host.service<AudioSystem>()) {
        auto device = std::make_unique<OpenAlAudioBackend>(host.log());
        if (script_ != nullptr) {
            script_->setAudio(device.get());  // the audio system keeps it as long as the host
        }
        audio->setBackend(std::move(device));
    }
    frameLimit_ = options_.frames;
    if (!options_.screenshotPath.empty() && frameLimit_ <= 0) {
        frameLimit_ = 1;
    }
    return true;
}

void DesktopBackend::shutdown() {
    if (!started_) {
        return;
    }
    started_ = false;
    if (host_ != nullptr) {
        // The ImGui-backed GUI must not outlive ImGui.
        if (auto* gui = host_->service<GuiSystem>()) {
            gui->setGui(nullptr);
        }
    }
    if (renderService_ != nullptr) {
        renderService_->detach();
        renderService_ = nullptr;
    }
    input_.shutdown();
    overlays_.reset();  // its source may point into services that go with the host
    if (scene_ != nullptr) {
        scene_->shutdown();
    }
    imgui_.shutdown();
    window_.shutdown();
}

void DesktopBackend::setOverlaySource(std::unique_ptr<OverlaySource> source) {
    if (overlays_ != nullptr) {
        overlays_->setSource(std::move(source));
    }
}

bool DesktopBackend::idle() {
    // Events stay queued for the next frame; only a quit request is looked at now.
    SDL_PumpEvents();
    SDL_Event quit;
    if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

bool DesktopBackend::pollEvents() {
    bool keepRunning = true;
    overlays_->refresh(window_.drawableSize());
    input_.setBlocked(overlays_->blocksInput());
    input_.beginFrame(window_.windowSize(), window_.drawableSize());
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        imgui_.processEvent(event);
        input_.handleEvent(event);
        if (event.type == SDL_QUIT) {
            keepRunning = false;
        } else if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            if (keyListener_) {
                keyListener_(SDL_GetKeyName(event.key.keysym.sym));
            }
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                keepRunning = false;
            } else if (event.key.keysym.sym == SDLK_F11) {
                window_.toggleFullscreen();
            }
        }
    }
    input_.endFrame();
    return keepRunning;
}

FrameSample DesktopBackend::runFrame(float dt, bool measure) {
    Host& host = *host_;
    // The drawable may have changed size since the last frame: the camera and the UI follow.
    Vec2 size = window_.drawableSize();
    host.setScreenSize(size);
    window_.beginFrame();
    Vec2 pointer = input_.pointerPixels();
    overlays_->handlePointer(pointer, input_.pointerDownForUi());
    // What an overlay covers is out of the UI's reach.
    bool uiSeesPointer = !overlays_->covers(pointer) && !overlays_->blocksInput();
    imgui_.beginFrame(size.x / window_.windowSize().x, uiSeesPointer ? pointer : Vec2(-1e7f),
                      uiSeesPointer && input_.pointerDownForUi());
    canvas_->beginFrame();
    renderService_->resetTimes();

    double stepCpu = FrameProfile::threadCpuMs();
    host.step(dt);
    stepCpu = FrameProfile::threadCpuMs() - stepCpu - renderService_->lastCpuMs();

    double cpu = FrameProfile::threadCpuMs();
    double process = FrameProfile::processCpuMs();
    double wall = FrameProfile::wallMs();
    canvas_->endFrame();
    overlays_->draw();
    imgui_.endFrame();
    FrameSample s;
    if (measure) {
        glFinish();  // the software renderer's worker threads finish the frame here
        s.stepCpuMs = stepCpu;
        s.renderCpuMs = FrameProfile::threadCpuMs() - cpu + renderService_->lastCpuMs();
        // The render pass inside the step ran on this thread alone (GL work is deferred).
        s.renderProcessMs = FrameProfile::processCpuMs() - process + renderService_->lastCpuMs();
        s.renderWallMs = FrameProfile::wallMs() - wall + renderService_->lastWallMs();
    }
    return s;
}

bool DesktopBackend::takeScreenshot(const std::string& path, float scale) {
    Vec2 size = window_.drawableSize();
    RgbaImage image = Screenshot::capture(static_cast<int>(size.x), static_cast<int>(size.y));
    if (scale != 1.0f) {
        image = Screenshot::scaled(image, scale);
    }
    std::string error;
    if (!Screenshot::writePng(path, image, error)) {
        host_->log().error("desktop: cannot write screenshot " + path + ": " + error);
        return false;
    }
    host_->log().info("desktop: screenshot " + path + " (" + std::to_string(image.width) + "x" +
                      std::to_string(image.height) + ")");
    return true;
}

bool DesktopBackend::playFrame(float dt) {
    if (!started_ || !pollEvents()) {
        return false;
    }
    runFrame(dt, false);
    window_.endFrame();
    return true;
}

bool DesktopBackend::loopFrame(float dt) {
    if (frameLimit_ > 0 && framesRun_ >= frameLimit_) {
        return false;
    }
    double start = FrameProfile::wallMs();
    if (!pollEvents()) {
        return false;
    }
    bool measure = options_.profile && static_cast<std::size_t>(framesRun_) >= kWarmupFrames;
    FrameSample sample = runFrame(dt, measure);
    ++framesRun_;
    if (script_ != nullptr && !script_->screenshotRequest().empty() &&
        !takeScreenshot(script_->screenshotRequest(), script_->screenshotScale())) {
        screenshotFailed_ = true;
    }
    if (framesRun_ == frameLimit_ && !options_.screenshotPath.empty() &&
        !takeScreenshot(options_.screenshotPath, 1.0f)) {
        screenshotFailed_ = true;
    }
    window_.endFrame();
    if (measure) {
        sample.frameWallMs = FrameProfile::wallMs() - start;
        profile_.add(sample);
    }
    return true;
}

int DesktopBackend::run() {
    if (!started_) {
        return 1;
    }
    int status = 0;
    if (script_ != nullptr) {
        // The script runs the frames, each by the fixed frame time. (Only here does anything
        // reach the loop's screenshots: the page, which runs frames itself, has no image writer.)
        status = script_->run(
            scriptFile_, options_.scriptPath, [this](float dt) { return loopFrame(dt); },
            [this] { return idle(); });
    } else {
        const bool fixed = options_.fixedDt > 0.0f;
        double last = FrameProfile::wallMs();
        for (bool first = true;; first = false) {
            double start = FrameProfile::wallMs();
            float dt = fixed ? options_.fixedDt
                             : (first ? kDefaultDt
                                      : std::clamp(static_cast<float>((start - last) / 1000.0),
                                                   kShortestDt, kLongestDt));
            last = start;
            if (!loopFrame(dt)) {
                break;
            }
            // Without vsync (or a display that ignores it) keep to about 60 frames per second.
            if (!fixed && !window_.vsync()) {
                double spent = FrameProfile::wallMs() - start;
                if (spent < kFrameBudgetMs) {
                    std::this_thread::sleep_for(std::chrono::microseconds(
                        static_cast<long>((kFrameBudgetMs - spent) * 1000)));
                }
            }
        }
    }
    if (status == 0 && screenshotFailed_) {
        status = 1;
    }
    if (options_.profile && profile_.count() == 0) {
        // Medians of nothing would read as a frame that costs nothing.
        std::fprintf(stderr,
                     "gearfuse: --profile measured no frames: the first %zu warm up; run more "
                     "(--frames, or a longer --script)\n",
                     kWarmupFrames);
        return status != 0 ? status : 2;
    }
    if (options_.profile) {
        Vec2 size = window_.drawableSize();
        std::printf("%s\n", profile_
                                .summary(std::to_string(static_cast<int>(size.x)) + "x" +
                                         std::to_string(static_cast<int>(size.y)) + " on " +
                                         window_.glDescription())
                                .c_str());
    }
    return status;
}

}  // namespace gf
