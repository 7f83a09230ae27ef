// Compiles the renderer's shaders for the dialect of the running context.
#include "platform/desktop/GlShader.h"

#include "platform/desktop/GlApi.h"

#include <glm/gtc/type_ptr.hpp>

namespace gf {

namespace {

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
    return log.c_str();
}

GLuint compile(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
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

std::string GlShader::versionHeader(GlslDialect dialect) {
    if (dialect == GlslDialect::Es300) {
        return "#version 300 es\nprecision highp float;\n";
    }
    return "#version 330 core\n";
}

bool GlShader::init(GlslDialect dialect, std::string_view vertexBody, std::string_view fragmentBody,
                    std::string& error) {
    shutdown();
    std::string header = versionHeader(dialect);
    // Only the link's status is asked for, and the stages' only when it failed: each question
    // waits for the driver (in a browser, for the GPU process) to finish all that came before.
    GLuint vs = compile(GL_VERTEX_SHADER, header + std::string(vertexBody));
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + std::string(fragmentBody));
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = linkProblem(program_, vs, fs);
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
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

void GlShader::set(const char* name, const glm::mat4& m) const {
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
