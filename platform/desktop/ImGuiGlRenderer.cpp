// ImGui's triangles: one vertex and index upload per draw list, one draw per command, clipped by
// the scissor box. The vertex layout is ImDrawVert's (position, uv, packed colour). The one
// texture is the font atlas, kept as coverage alone (one byte a texel): the GUI draws no images.
#include "platform/desktop/ImGuiGlRenderer.h"

#include <imgui.h>
#include "platform/desktop/GlApi.h"

#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace gf {

namespace {

// No #version line here, since GlShader puts the dialect's header in front. Locations 0, 1 and 2
// must match the attribute indices that init() sets up.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Coverage scales only the alpha, so the colour stays unpremultiplied, which is what the blend
// function in setState() expects.
constexpr const char* kFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r);
}
)";

// ImDrawIdx is 16-bit unless ImGui's configuration makes it 32-bit; the draw calls follow its
// size.
constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

}  // namespace

// Passes the same two bodies as init(), which is the condition for init() to take over the program
// started here.
void ImGuiGlRenderer::startShader(GlslDialect dialect) {
    GlShader::start(dialect, kVertex, kFragment);
}

// A shader failure returns before any GL object exists, so the handles stay 0 and shutdown() skips
// them.
bool ImGuiGlRenderer::init(GlslDialect dialect, std::string& error) {
    if (!shader_.init(dialect, kVertex, kFragment, error)) {
        return false;
    }
    projection_ = shader_.uniform("uProjection");
    // glUniform1i writes to the program in use, hence use() first. The sampler keeps unit 0 from
    // then on, so frames don't set it again.
    shader_.use();
    glUniform1i(shader_.uniform("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the bound vertex array, so binding vao_ later brings
    // ebo_ back. The GL_ARRAY_BUFFER binding is not, though each attribute pointer below remembers
    // vbo_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the packed bytes from 0..255 to 0..1, so 51 reaches the shader as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // A quarter of the bytes of ImGui's white-plus-coverage texture, and no conversion to it:
    // the atlas of the GUI's twelve fonts is large, and its upload was a good part of the start.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed at one byte a texel. With the default alignment of 4, a 510-texel
    // row would be read as 512 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The texture name travels through ImGui as the atlas's ID and comes back from GetTexID() in
    // render().
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    io.BackendRendererName = "gearfuse_gl";
    return true;
}

// Needs the GL context current and, while the font texture exists, the ImGui context alive.
// Handles are zeroed, so a repeated call deletes nothing twice.
void ImGuiGlRenderer::shutdown() {
    if (fontTexture_ != 0) {
        glDeleteTextures(1, &fontTexture_);
        ImGui::GetIO().Fonts->SetTexID(nullptr);
        fontTexture_ = 0;
    }
    if (vao_ != 0) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
        vao_ = vbo_ = ebo_ = 0;
    }
    shader_.shutdown();
}

void ImGuiGlRenderer::setState(const ImDrawData& data, int width, int height) const {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor of ONE so that coverage accumulates: 0.5 drawn over 0.5
    // gives 0.75, where SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    // ImGui's display rectangle onto clip space, y down.
    float left = data.DisplayPos.x;
    float top = data.DisplayPos.y;
    glm::mat4 projection =
        glm::ortho(left, left + data.DisplaySize.x, top + data.DisplaySize.y, top);
    // The program must be in use before its projection is uploaded.
    shader_.use();
    glUniformMatrix4fv(projection_, 1, GL_FALSE, glm::value_ptr(projection));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void ImGuiGlRenderer::render(const ImDrawData& data) {
    int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // A minimised window can report a zero size, and vao_ is 0 before init() and after shutdown().
    if (width <= 0 || height <= 0 || vao_ == 0) {
        return;
    }
    setState(data, width, height);
    ImVec2 origin = data.DisplayPos;
    ImVec2 scale = data.FramebufferScale;
    // The texture bound last, so that consecutive commands sharing one skip the bind.
    unsigned int bound = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Both buffers are respecified for each list, because its indices count from its own first
        // vertex and its draws are issued before the next upload.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.VtxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                    // A callback may have changed GL state. setState() binds no texture, so
                    // clearing `bound` makes the next textured command bind its own.
                    setState(data, width, height);
                    bound = 0;
                } else {
                    cmd.UserCallback(&list, &cmd);
                }
                continue;
            }
            // The clip rectangle in framebuffer pixels, GL's y up; nothing left of it: no draw.
            float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
            float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
            float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            // Also keeps negative sizes from glScissor, which rejects them with an error.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            // GL measures from the bottom edge: in a framebuffer 600 high, a clip from y 100 to
            // 150 becomes a box at y 450, 50 high.
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(height) - y1),
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            auto texture =
                static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
            if (texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            // IdxOffset counts indices while GL wants bytes: 300 two-byte indices make 600.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                           reinterpret_cast<const void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // The frame's base state, which the next frame's passes start from.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace gf
