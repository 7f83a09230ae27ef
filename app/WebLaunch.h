// The page's path of the launcher: the desktop game (SDL2 on the page's canvas, WebGL 2, the
// browser's audio) with its preferences in IndexedDB, handed to the browser's frame loop.
#pragma once

#include "app/AppOptions.h"

namespace gf {

// Sets the game up, a step per browser task, and starts the page's loop; returns after the first
// step. A failure is printed and its exit status (2: a usage error, 1: no WebGL context) ends the
// program, which the page shows.
int runWeb(const AppOptions& options);

}  // namespace gf
