/*
 * Builds the UI shader program from the built-in shader table. Each stage's text is the `PRELUDE`
 * source followed by the stage's own source. The vertex stage is compiled first, then the fragment
 * stage, and both are linked into one program. The shaders are deleted once linking has been
 * tried. Every failure is logged, and a 0 result stands for failure.
 */
#include "tessel/renderer/gl/ui_program.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/log.h"
#include "shaders/shader_sources.h"

namespace tessel_renderer_gl {

namespace {

// Built-in name of the shared source put in front of every stage.
constexpr std::string_view PRELUDE = "shaders/UI/ui_common.glinc";

// Exact name match over the whole table; the first match wins.
std::optional<std::string_view> builtin_text(std::string_view name) {
    for (const shaders::Shader_Source& source : shaders::shader_source_table())
        if (source.name == name) return source.bytes;
    runtime::log_error("Missing built-in shader \"{}\"", name);
    return std::nullopt;
}

// A shader's or a program's info log, by the pair of getters that read it.
std::string info_log(GLuint object, PFNGLGETSHADERIVPROC get_parameter, PFNGLGETSHADERINFOLOGPROC get_log) {
    GLint length = 0;
    get_parameter(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so an empty log (length 0) still leaves room for the terminator GL
    // writes.
    std::string log(size_t(std::max(length, 1)), '\0');
    get_log(object, GLsizei(log.size()), nullptr, log.data());
    // Cuts at the first NUL, dropping the terminator that the reported length counts.
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

// 0 after logging the compiler's messages.
GLuint compile(GLenum stage, std::string_view name) {
    std::optional<std::string> text = ui_stage_text(name);
    // `builtin_text` has already logged which text is missing.
    if (!text) return 0;
    GLuint shader = glCreateShader(stage);
    const GLchar* data = text->data();
    // The length is passed explicitly, so the text needs no terminator.
    GLint length = GLint(text->size());
    glShaderSource(shader, 1, &data, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    runtime::log_error("Shader \"{}\" failed to compile: {}", name, info_log(shader, glGetShaderiv, glGetShaderInfoLog));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::optional<std::string> ui_stage_text(std::string_view stage) {
    std::optional<std::string_view> prelude = builtin_text(PRELUDE);
    std::optional<std::string_view> own = builtin_text(stage);
    if (!prelude || !own) return std::nullopt;
    return std::string(*prelude) + std::string(*own);
}

uint32_t create_ui_program() {
    GLuint vertex = compile(GL_VERTEX_SHADER, UI_VERTEX_STAGE);
    // The fragment stage is compiled only when the vertex stage succeeded, so the single check
    // below covers both failures.
    GLuint fragment = vertex != 0 ? compile(GL_FRAGMENT_SHADER, UI_FRAGMENT_STAGE) : 0;
    if (fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting attached shaders only flags them; GL frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    runtime::log_error("The UI program failed to link: {}", info_log(program, glGetProgramiv, glGetProgramInfoLog));
    glDeleteProgram(program);
    return 0;
}

}  // namespace tessel_renderer_gl
