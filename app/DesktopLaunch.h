// The desktop path of the launcher: the same host set-up as a headless run, with the window,
// the GL renderer, the ImGui GUI and OpenAL audio in place of the headless services.
#pragma once

#include "app/AppOptions.h"

namespace gf {

// Opens the window and plays until the player quits (or the screenshot, frame count or script
// is done); returns the exit status. Without a display it says so and suggests --headless.
int runDesktop(const AppOptions& options);

}  // namespace gf
