// The desktop path of the launcher: the same host set-up as a headless run, with the window,
// the GL renderer, the ImGui GUI and OpenAL audio in place of the headless services.
#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace gf {

class Host;
class DesktopBackend;

// A game in a window, ready for its first frame. The back end goes before the host.
struct DesktopGame {
    std::unique_ptr<Host> host;
    std::unique_ptr<DesktopBackend> backend;
    ~DesktopGame();
};

// Sets up the host (preferences at `prefsPath`, empty: in memory), opens the window and loads
// the first scene. On failure prints why and returns the exit status (1: no window, 2: a usage
// error); 0 when the game is ready.
int openDesktopGame(const AppOptions& options, const std::string& prefsPath, DesktopGame& game);

// The same start in steps (0 to kOpenSteps - 1, in order), for a page that runs each in a task
// of its own so that the browser stays responsive while the game starts. Returns as
// openDesktopGame does; a step that fails ends the start.
constexpr int kOpenSteps = 6;
int openDesktopStep(int step, const AppOptions& options, const std::string& prefsPath,
                    DesktopGame& game);

// Opens the window and plays until the player quits (or the screenshot, frame count or script
// is done); returns the exit status. Without a display it says so and suggests --headless.
int runDesktop(const AppOptions& options);

}  // namespace gf
