// The GL entry points the renderer calls: epoxy on the desktop (it resolves desktop GL or GLES at
// run time), emscripten's GLES 3.0 headers in a browser, where WebGL 2 is that API.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
