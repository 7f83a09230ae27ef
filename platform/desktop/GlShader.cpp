// Compiles the renderer's shaders for the dialect of the running context.
#include "platform/desktop/GlShader.h"

#include "platform/desktop/GlApi.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace gf {

namespace {

// Reads the driver's message for a shader or a program, which use separate GL queries; the object
// must still exist when this is called.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    // The reported length includes the terminating zero, so going through c_str() drops it and
    // anything after it.
    return log.c_str();
}

GLuint compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// A program on its way: its stages are kept for the message if it does not link.
struct Building {
    GlslDialect dialect;
    std::string vertexBody;
    std::string fragmentBody;
    GLuint vs;
    GLuint fs;
    GLuint program;
};

std::vector<Building>& started() {
    static std::vector<Building> programs;
    return programs;
}

Building build(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody) {
    std::string header = GlShader::versionHeader(dialect);
    Building b{dialect, std::string(vertexBody), std::string(fragmentBody), 0, 0, 0};
    b.vs = compile(GL_VERTEX_SHADER, header + b.vertexBody);
    b.fs = compile(GL_FRAGMENT_SHADER, header + b.fragmentBody);
    b.program = glCreateProgram();
    glAttachShader(b.program, b.vs);
    glAttachShader(b.program, b.fs);
    glLinkProgram(b.program);
    return b;
}

// Why a program did not link: a stage that did not compile, or the link itself.
std::string linkProblem(GLuint program, GLuint vs, GLuint fs) {
    for (GLuint shader : {vs, fs}) {
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            return (shader == vs ? "vertex shader: " : "fragment shader: ") +
                   infoLog(shader, false);
        }
    }
    return "link: " + infoLog(program, true);
}

}  // namespace

// GL objects are released in shutdown(), while the context is still current.
GlShader::~GlShader() = default;

// GLSL wants #version ahead of any other code, so init() puts this header in front of the bodies,
// which must not carry their own. ES fragment shaders have no default float precision, hence the
// extra line there.
std::string GlShader::versionHeader(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300) {
        return "#version 300 es\nprecision highp float;\n";
    }
    return "#version 330 core\n";
}

void GlShader::start(GlslDialect dialect, std::string_view vertexBody,
                     std::string_view fragmentBody) {
    started().push_back(build(dialect, vertexBody, fragmentBody));
    glFlush();  // to the driver now, not with the next question
}

void GlShader::dropStarted() {
    for (const Building& b : started()) {
        glDeleteShader(b.vs);
        glDeleteShader(b.fs);
        glDeleteProgram(b.program);
    }
    started().clear();
}

bool GlShader::init(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody,
                    std::string& error) {
    shutdown();
    std::vector<Building>& waiting = started();
    auto same = [&](const Building& b) {
        return b.dialect == dialect && b.vertexBody == vertexBody && b.fragmentBody == fragmentBody;
    };
    auto it = std::find_if(waiting.begin(), waiting.end(), same);
    Building b = it != waiting.end() ? *it : build(dialect, vertexBody, fragmentBody);
    if (it != waiting.end()) {
        waiting.erase(it);
    }
    program_ = b.program;
    // Only the link's status is asked for, and the stages' only when it failed: each question
    // waits for the driver (in a browser, for the GPU process) to finish all that came before.
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = linkProblem(program_, b.vs, b.fs);
    }
    glDeleteShader(b.vs);
    glDeleteShader(b.fs);
    if (ok != GL_TRUE) {
        shutdown();
        return false;
    }
    return true;
}

void GlShader::shutdown() {
    locations_.clear();
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
}

void GlShader::use() const {
    glUseProgram(program_);
}

int GlShader::uniform(const char* name) const {
    for (const auto& [known, location] : locations_) {
        if (known == name) {
            return location;
        }
    }
    int location = glGetUniformLocation(program_, name);
    locations_.emplace_back(name, location);
    return location;
}

// The location comes from program_, but glUniform writes to whichever program is current, so use()
// must come before any set().
void GlShader::set(const char* name, const glm::mat4& m) const {
    // GL_FALSE means no transpose: glm already stores matrices column by column, as GL expects.
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlShader::set(const char* name, const glm::mat3& m) const {
    glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlShader::set(const char* name, Vec2 v) const {
    glUniform2f(uniform(name), v.x, v.y);
}

void GlShader::set(const char* name, Vec4 v) const {
    glUniform4f(uniform(name), v.x, v.y, v.z, v.w);
}

void GlShader::set(const char* name, Vec3 v) const {
    glUniform3f(uniform(name), v.x, v.y, v.z);
}

void GlShader::set(const char* name, float v) const {
    glUniform1f(uniform(name), v);
}

}  // namespace gf
