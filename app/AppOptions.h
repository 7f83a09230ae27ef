// What the command line asked for; main() fills it, the launcher acts on it.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Types.h"

namespace gf {

struct AppOptions {
    bool headless = false;
    std::string script;  // empty: standard input
    std::string dump;    // empty: standard output
    int scene = 0;
    std::string prefs;  // empty: the per-user file; ":memory:" keeps the store in memory
    std::uint32_t seed = 1;
    float dt = 1.0f / 60.0f;
    Vec2 screen{720.0f, 1280.0f};
    std::string assets;           // empty: the game's own assets
    std::string ads = "fill";     // fill, none or manual
    bool browserStorage = false;  // the page: the preference file lives in the browser's storage
    bool playerAds = false;       // the ad network keeps a player's timing (a replay's playback)
    std::string record;           // the window: write the replay of the run to this file at exit
    // The window (desktop runs only).
    std::string screenshot;  // write a PNG of the last frame and exit
    int frames = 0;          // frames to run before exiting; 0: until the player quits
    bool profile = false;    // print the median frame costs at exit
    bool fullscreen = false;
    bool gles = false;  // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
};

}  // namespace gf
