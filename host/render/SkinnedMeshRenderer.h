// SkinnedMeshRenderer: the renderer of an animated model. Drawn like a mesh renderer; the name of
// the first entity carrying one names a fighter's model.
#pragma once

#include "host/render/Renderer.h"

namespace gf {

class SkinnedMeshRenderer : public Renderer {
  public:
    static void declare(TypeDecl<SkinnedMeshRenderer>& d) { declareRenderer(d); }
};

}  // namespace gf
