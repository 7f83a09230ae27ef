// A mesh on the GPU: one vertex array with position (location 0) and normal (location 1).
#pragma once

#include "platform/desktop/ProceduralMesh.h"

namespace gf {

class GlMesh {
  public:
    void init(const MeshData& data);
    void shutdown();  // while the context is current
    void draw() const;
    bool ready() const { return vao_ != 0; }

  private:
    unsigned int vao_ = 0;
    unsigned int vbo_ = 0;
    unsigned int ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace gf
