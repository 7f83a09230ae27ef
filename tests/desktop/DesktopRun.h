// Runs the gearfuse binary for the desktop tests, under Xvfb with Mesa's software renderer when
// a window is wanted, and reads what it printed and drew.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"
#include "platform/desktop/Screenshot.h"

namespace gf::desktoptest {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    // The script's probe lines by entity name: screen position and world position.
    std::map<std::string, nlohmann::json> probes;
    Vec2 screen(const std::string& name) const;
};

bool haveXvfb();
// A scratch folder for one test suite's files (scripts, pictures).
std::string scratchDir(const std::string& name);
// Script lines that tap an entity's button as a finger would: down, two frames, up, three frames.
std::string tapLines(const std::string& entity);
void writeFile(const std::string& path, const std::string& text);
// The whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);
// `args` go to gearfuse after --prefs PREFS (in memory unless a file is given); runs in the
// source tree, audio on the null device, leak checks off (Mesa and dbus keep memory to the end
// under ASan). `env` (NAME=value words) goes into the game's environment.
RunResult runGame(const std::string& args, bool underXvfb,
                  const std::string& prefs = ":memory:", const std::string& env = "");

RgbaImage loadPng(const std::string& path);
Color pixel(const RgbaImage& image, Vec2 at);
// The median colour of the (2r+1)^2 pixels around `at`: steady against edges and text.
Color medianAround(const RgbaImage& image, Vec2 at, int r);
bool near(Color a, Color b, float tolerance);  // rgb only
// How many pixels of the image within `tolerance` of `c`.
int countNear(const RgbaImage& image, Color c, float tolerance);
// Distinct colours, counted on a coarse grid (is the picture more than one flat colour?).
int distinctColours(const RgbaImage& image);
// A material file's "_Color".
Color materialColour(const std::string& relativePath);

}  // namespace gf::desktoptest
