// In-process checks that need a GL context but no display: SDL's offscreen video driver gives
// Mesa contexts of either kind. The scene shaders build for GL 3.3 core and for GLES 3.0 with
// only their version line changed; a full-screen overlay keeps the pointer from the game until
// its close button is tapped.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>  // the back end keeps SDL to itself; the test reaches it directly

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/OverlayRenderer.h"
#include "platform/desktop/SceneShaders.h"
#include "platform/desktop/ScreenOverlay.h"

namespace gf {
namespace {

struct DialectCase {
    const char* name;
    GlslDialect dialect;
    int profile;
    int minor;
};

void PrintTo(const DialectCase& c, std::ostream* os) {
    *os << c.name;
}

class ShaderDialect : public ::testing::TestWithParam<DialectCase> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, GetParam().profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GetParam().minor);
        window_ = SDL_CreateWindow("shaders", 0, 0, 16, 16, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            GTEST_SKIP() << "no " << GetParam().name << " context here: " << SDL_GetError();
        }
    }
    void TearDown() override {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

TEST_P(ShaderDialect, SceneShadersBuildWithTheirVersionLine) {
    struct Program {
        const char* vertex;
        const char* fragment;
    };
    for (Program p : {Program{shaders::kLitVertex, shaders::kLitFragment},
                      Program{shaders::kParticleVertex, shaders::kParticleFragment}}) {
        GlShader shader;
        std::string error;
        EXPECT_TRUE(shader.init(GetParam().dialect, p.vertex, p.fragment, error)) << error;
        shader.shutdown();
    }
}

// Only the link is asked about when all is well, also for a program started ahead; a failure
// still names the stage that broke.
TEST_P(ShaderDialect, AProgramThatFailsSaysWhichStageBroke) {
    const char* vertex =
        "layout(location = 0) in vec3 aPosition;\nout vec3 vColour;\n"
        "void main() { vColour = aPosition; gl_Position = vec4(aPosition, 1.0); }\n";
    const char* fragment =
        "in vec3 vColour;\nout vec4 colour;\nvoid main() { colour = vec4(vColour, 1.0); }\n";
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* problem;  // the start of the error; null: it builds
    };
    const Case cases[] = {
        {vertex, fragment, nullptr},
        {"void main() { gl_Position = undefinedThing; }\n", fragment, "vertex shader: "},
        {vertex, "out vec4 colour;\nvoid main() { colour = 1.0 +; }\n", "fragment shader: "},
        // Each stage compiles; the two declare one uniform with two types.
        {"layout(location = 0) in vec3 aPosition;\nuniform float uShared;\n"
         "void main() { gl_Position = vec4(aPosition * uShared, 1.0); }\n",
         "uniform vec2 uShared;\nout vec4 colour;\nvoid main() { colour = vec4(uShared, 0.0, 1.0); "
         "}\n",
         "link: "},
    };
    // Built at once, and started ahead (as the window's start does) and then taken over.
    for (bool ahead : {false, true}) {
        for (const Case& c : cases) {
            if (ahead) {
                GlShader::start(GetParam().dialect, c.vertex, c.fragment);
            }
            GlShader shader;
            std::string error;
            bool built = shader.init(GetParam().dialect, c.vertex, c.fragment, error);
            if (c.problem == nullptr) {
                EXPECT_TRUE(built) << error;
            } else {
                EXPECT_FALSE(built) << c.problem;
                EXPECT_EQ(error.rfind(c.problem, 0), 0u) << error;
            }
            shader.shutdown();
        }
    }
    // One started and never asked for goes with the rest.
    GlShader::start(GetParam().dialect, vertex, fragment);
    GlShader::dropStarted();
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, ShaderDialect,
    ::testing::Values(DialectCase{"gl33core", GlslDialect::Core330, SDL_GL_CONTEXT_PROFILE_CORE, 3},
                      DialectCase{"gles30", GlslDialect::Es300, SDL_GL_CONTEXT_PROFILE_ES, 0}),
    [](const ::testing::TestParamInfo<DialectCase>& info) { return std::string(info.param.name); });

// One full-screen overlay until it is closed; what was closed or tapped outlives the source,
// which goes with the back end.
struct AdLog {
    bool closed = false;
    int taps = 0;
};

class FakeAd : public OverlaySource {
  public:
    explicit FakeAd(AdLog& log) : log_(log) {}
    std::vector<ScreenOverlay> overlays() const override {
        if (log_.closed) {
            return {};
        }
        ScreenOverlay o;
        o.id = 7;
        o.label = "Test ad";
        o.fullScreen = true;
        return {o};
    }
    void close(std::uint64_t id) override { log_.closed = id == 7; }
    void tap(std::uint64_t) override { ++log_.taps; }

  private:
    AdLog& log_;
};

// Counts the frames in which the engine saw the pointer go down.
class PointerWatch : public Service {
  public:
    void onInput(Host& host) override { downs += host.input().pointerWentDown() ? 1 : 0; }
    int downs = 0;
};

TEST(ScreenOverlays, AFullScreenOverlayKeepsThePointerUntilClosed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto dir =
        std::filesystem::temp_directory_path() / ("gearfuse-overlay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Small enough for the offscreen driver's screen, so that the window keeps this size.
    const Vec2 screen(360.0f, 640.0f);
    Rect close = OverlayRenderer::closeButton(screen);
    std::string tapOutside =
        "{\"do\": \"pointer\", \"phase\": \"down\", \"x\": 100, \"y\": 100}\n"
        "{\"do\": \"frames\", \"count\": 2}\n"
        "{\"do\": \"pointer\", \"phase\": \"up\", \"x\": 100, \"y\": 100}\n"
        "{\"do\": \"frames\", \"count\": 2}\n";
    std::string tapClose =
        "{\"do\": \"pointer\", \"phase\": \"down\", \"x\": " + std::to_string(close.center().x) +
        ", \"y\": " + std::to_string(close.center().y) +
        "}\n"
        "{\"do\": \"frames\", \"count\": 2}\n"
        "{\"do\": \"pointer\", \"phase\": \"up\", \"x\": " +
        std::to_string(close.center().x) + ", \"y\": " + std::to_string(close.center().y) +
        "}\n"
        "{\"do\": \"frames\", \"count\": 2}\n";
    std::ofstream(dir / "script.jsonl") << tapOutside << tapClose << tapOutside;

    HostConfig config;
    config.logToStderr = false;
    Host host(config);
    installBuiltinServices(host);
    auto& watch = host.addService(std::make_unique<PointerWatch>());
    DesktopBackend backend;
    DesktopOptions options;
    options.scriptPath = (dir / "script.jsonl").string();
    options.fixedDt = 1.0f / 60.0f;
    options.window.vsync = false;
    options.window.width = static_cast<int>(screen.x);
    options.window.height = static_cast<int>(screen.y);
    std::string error;
    ASSERT_TRUE(backend.init(host, options, error)) << error;
    ASSERT_EQ(host.screenSize(), screen);
    AdLog ad;
    backend.setOverlaySource(std::make_unique<FakeAd>(ad));
    EXPECT_EQ(backend.run(), 0);
    backend.shutdown();
    std::filesystem::remove_all(dir);
    unsetenv("SDL_VIDEODRIVER");

    EXPECT_TRUE(ad.closed) << "the close button did not close the overlay";
    EXPECT_EQ(ad.taps, 0);
    // Only the tap after the close reached the game; the two before were the overlay's.
    EXPECT_EQ(watch.downs, 1);
}

}  // namespace
}  // namespace gf
