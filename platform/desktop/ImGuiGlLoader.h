// Force-included into the packaged ImGui OpenGL3 back end on the desktop: epoxy's GL. That back
// end sees GL_POLYGON_MODE in epoxy's header and calls glPolygonMode, which GLES lacks (epoxy
// aborts on the call), so on a GLES context the call is skipped: ES fills polygons anyway.
#pragma once

#include <epoxy/gl.h>

#undef glPolygonMode
#define glPolygonMode(face, mode) \
    (epoxy_is_desktop_gl() ? epoxy_glPolygonMode((face), (mode)) : static_cast<void>(0))
