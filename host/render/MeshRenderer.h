// MeshRenderer: draws a simple shape (box, sphere, cylinder, capsule, plane) of a size.
#pragma once

#include "host/render/Renderer.h"

namespace gf {

class MeshRenderer : public Renderer {
  public:
    static void declare(TypeDecl<MeshRenderer>& d) { declareRenderer(d); }
};

}  // namespace gf
