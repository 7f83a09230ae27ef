// Draws Dear ImGui's draw data with the project's GL: the GUI pass sets every piece of GL state it
// needs and leaves the frame's base state behind (no blending, no scissor, nothing bound), which
// every other pass also starts from. Nothing is read back from GL while a frame is drawn: in a
// browser each such read waits for the GPU.
#pragma once

#include <string>

#include "platform/desktop/GlShader.h"

struct ImDrawData;

namespace gf {

class ImGuiGlRenderer {
  public:
    // Needs the ImGui context with its fonts added: uploads the font atlas.
    bool init(GlslDialect dialect, std::string& error);
    // Starts building the GUI's program ahead of init() (GlShader::start).
    static void startShader(GlslDialect dialect);
    void shutdown();
    void render(const ImDrawData& data);

  private:
    void setState(const ImDrawData& data, int width, int height) const;

    GlShader shader_;
    int projection_ = -1;
    unsigned int vao_ = 0;
    unsigned int vbo_ = 0;
    unsigned int ebo_ = 0;
    unsigned int fontTexture_ = 0;
};

}  // namespace gf
