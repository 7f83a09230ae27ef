// Test helpers: the gearfuse process on an X server of its own, its output, and looking at PNG
// pixels.
#include "DesktopRun.h"
#include "TestPaths.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace gf::desktoptest {

namespace {

// A file that cannot be opened gives "", since an unopened stream has nothing to copy. runGame
// then carries on with empty output and no probes.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A missing probe fails the test but does not stop it: the caller gets -1 for both coordinates and
// runs on. The run's whole output goes into the message, because the reason for the missing probe
// is usually there.
Vec2 RunResult::screen(const std::string& name) const {
    auto it = probes.find(name);
    if (it == probes.end()) {
        ADD_FAILURE() << "no probe of " << name << "\nstdout:\n" << out << "\nstderr:\n" << err;
        return Vec2(-1.0f);
    }
    return Vec2(it->second["screen"][0].get<float>(), it->second["screen"][1].get<float>());
}

bool haveXvfb() {
    return XvfbServer::installed();
}

// The name is pasted into the JSON as it stands, so it must hold no quote or backslash.
std::string tapLines(const std::string& entity) {
    return "{\"do\": \"pointer\", \"phase\": \"down\", \"entity\": \"" + entity +
           "\"}\n{\"do\": \"frames\", \"count\": 2}\n"
           "{\"do\": \"pointer\", \"phase\": \"up\", \"entity\": \"" +
           entity + "\"}\n{\"do\": \"frames\", \"count\": 3}\n";
}

// The process id keeps test programs running side by side apart: "gles" in process 4711 gives
// gearfuse-desktop-gles-4711. Asking again for the same name in one process gives the same folder,
// with whatever it already holds.
std::string scratchDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("gearfuse-desktop-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// game that reads it can start.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runGame(const std::string& args, bool underXvfb, const std::string& prefs,
                  const std::string& env) {
    // One folder per test process for the runs' output, gone when the process ends.
    static const struct RunDir {
        std::string path = scratchDir("run");
        ~RunDir() { std::filesystem::remove_all(path); }
    } runDir;
    const std::string& dir = runDir.path;
    static int counter = 0;
    std::string base = dir + "/run" + std::to_string(++counter);
    // The window goes to an X server of this run's own or, to see the game refuse, nowhere:
    // never to a video driver or display the test process happens to have.
    std::unique_ptr<XvfbServer> server;
    // This is an option of `env`, while the other value is an assignment. Both fit the same slot
    // in the command, after the other -u options and before the caller's NAME=value words.
    std::string display = "-u DISPLAY";
    if (underXvfb) {
        // Held until the function returns, so that the server outlives the game and is ended by
        // its destructor.
        server = std::make_unique<XvfbServer>();
        if (server->display().empty()) {
            ADD_FAILURE() << server->error();
            return {};
        }
        display = "DISPLAY=" + server->display();
    }
    // The paths are in single quotes, but `args` and `env` are left bare for the shell to split
    // into words. A run that passes 800 s is ended by `timeout`, which gives status 124.
    std::string command = "cd '" + gf::test::sourceDir() +
                          "' && ALSOFT_DRIVERS=null "
                          "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 timeout 800 env "
                          "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY " +
                          display + " " + env + " '" + gf::test::gameBinary() + "' --prefs '" +
                          prefs + "' " + args + " >'" + base + ".out' 2>'" + base + ".err'";
    int raw = std::system(command.c_str());
    RunResult r;
    // -1 means that the shell did not exit normally or could not be started.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readAll(base + ".out");
    r.err = readAll(base + ".err");
    std::filesystem::remove(base + ".out");
    std::filesystem::remove(base + ".err");
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        // With exceptions off, a line that is not JSON gives a discarded value, which is no
        // object, so ordinary log lines are passed over.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("probe")) {
            // A later probe of the same name replaces the earlier one; TimedRun::probes keeps them
            // all.
            r.probes[j["probe"].get<std::string>()] = j;
        }
    }
    return r;
}

RgbaImage loadPng(const std::string& path) {
    RgbaImage image;
    std::string error;
    if (!Screenshot::readPng(path, image, error)) {
        ADD_FAILURE() << "cannot read " << path << ": " << error;
    }
    return image;
}

// Coordinates are cut to whole pixels and held inside the image: in a width of 720, x = 719.6 and
// x = 725 both read column 719, and -3 reads column 0. The image must have at least one pixel, or
// the clamp's bounds would cross.
Color pixel(const RgbaImage& image, Vec2 at) {
    int x = std::clamp(static_cast<int>(at.x), 0, image.width - 1);
    int y = std::clamp(static_cast<int>(at.y), 0, image.height - 1);
    const std::uint8_t* p = image.at(x, y);
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Each channel has its own median, so the result can be a colour that no single pixel has. Near
// the border, pixel() repeats the edge pixels, which keeps the sample count at (2r+1)^2. `r` must
// not be negative.
Color medianAround(const RgbaImage& image, Vec2 at, int r) {
    std::vector<float> channel[3];
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            Color c = pixel(image, at + Vec2(dx, dy));
            for (int i = 0; i < 3; ++i) {
                channel[i].push_back(c[i]);
            }
        }
    }
    Color out(1.0f);
    for (int i = 0; i < 3; ++i) {
        // Only the middle element has to be in its sorted place. The count is odd, so there is a
        // true middle: r = 1 gives 9 values, and index 4 is the fifth smallest.
        std::nth_element(channel[i].begin(), channel[i].begin() + channel[i].size() / 2,
                         channel[i].end());
        out[i] = channel[i][channel[i].size() / 2];
    }
    return out;
}

// The tolerance is per channel on the 0..1 scale and inclusive: 0.03 lets a channel be 7 steps of
// 255 off, but not 8.
bool near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

int countNear(const RgbaImage& image, Color c, float tolerance) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (near(pixel(image, Vec2(x, y)), c, tolerance)) {
                ++n;
            }
        }
    }
    return n;
}

int distinctColours(const RgbaImage& image) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < image.height; y += 8) {
        for (int x = 0; x < image.width; x += 8) {
            const std::uint8_t* p = image.at(x, y);
            // Five bits of each channel make a 15-bit key, so slight shading does not add colours:
            // 200 and 207 both become 25, while 208 becomes 26.
            seen.insert(static_cast<std::uint32_t>(p[0] >> 3) << 10 |
                        static_cast<std::uint32_t>(p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    return static_cast<int>(seen.size());
}

Color materialColour(const std::string& relativePath) {
    std::ifstream in(gf::test::sourceDir() + "/" + relativePath);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // A file that cannot be opened reads as empty input, which is not valid JSON either, so a
    // missing and a malformed file both end here.
    if (j.is_discarded()) {
        ADD_FAILURE() << "cannot read " << relativePath;
        return Color(0.0f);
    }
    const auto& c = j["colors"]["_Color"];
    return Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1.0f);
}

}  // namespace gf::desktoptest

// Under AddressSanitizer: the in-process GL tests leave Mesa's and dbus's memory to the end of
// the process, which the leak checker would report; this test program renders, so it does not
// check leaks (the sanitizer's other checks stay on). Read only when built with ASan.
extern "C" const char* __asan_default_options() {
    // This covers the test program itself; the games it starts get the same setting through
    // ASAN_OPTIONS in their command.
    return "detect_leaks=0";
}
