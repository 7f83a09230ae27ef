// One linked GLSL program. Shader bodies are written once for both desktop GL 3.3 core and GLES
// 3.0: only the #version line (and the default precision that GLES needs) differs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Types.h"

namespace gf {

enum class GlslDialect { Core330, Es300 };

class GlShader {
  public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    static std::string versionHeader(GlslDialect dialect);

    // Compiles and links; on failure returns false with the driver's message in `error`.
    bool init(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody,
              std::string& error);
    // Starts building a program that a later init() with the same dialect and bodies takes
    // over, so that the driver builds it while the start does other work (in a browser the GPU
    // process builds it beside the page). dropStarted() deletes those never taken; both need the
    // context current.
    static void start(GlslDialect dialect, std::string_view vertexBody,
                      std::string_view fragmentBody);
    static void dropStarted();
    void shutdown();

    void use() const;
    // -1 when the program has no such uniform. Asked of GL once per name, then remembered: a
    // frame asks GL nothing.
    int uniform(const char* name) const;
    void set(const char* name, const glm::mat4& m) const;
    void set(const char* name, const glm::mat3& m) const;
    void set(const char* name, Vec2 v) const;
    void set(const char* name, Vec4 v) const;
    void set(const char* name, Vec3 v) const;
    void set(const char* name, float v) const;

  private:
    unsigned int program_ = 0;
    mutable std::vector<std::pair<std::string, int>> locations_;
};

}  // namespace gf
