/*
 * Compiles a vertex and a fragment shader and links them into one GL program, collecting the
 * compile logs and the link log for the caller. Both stages are compiled even when the first
 * fails, so both logs are reported. The shader objects are released whether or not linking
 * succeeds, and only a successful link sets the returned handle.
 */
#include "fumorant2/shader/program_link.h"

#include <epoxy/gl.h>

namespace shader {

namespace {

// The info log of a shader or program, without its trailing NUL and newlines.
std::string info_log(GLuint object, PFNGLGETSHADERIVPROC get_iv, PFNGLGETSHADERINFOLOGPROC get_log) {
    GLint length = 0;
    get_iv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's reported log length counts the terminating NUL, which the loop below removes along with
    // any trailing newlines.
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) get_log(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// The shader name, or 0 with the log appended to `messages`.
GLuint compile_stage(GLenum stage, std::string_view text, std::string& messages) {
    GLuint shader = glCreateShader(stage);
    const GLchar* source = text.data();
    const GLint length = GLint(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // Logs from more than one failing stage are joined by a newline.
    if (!messages.empty()) messages += '\n';
    messages += info_log(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

Program_Link link_render_program(std::string_view vs_text, std::string_view fs_text) {
    Program_Link result;
    const GLuint vs = compile_stage(GL_VERTEX_SHADER, vs_text, result.compile_messages);
    const GLuint fs = compile_stage(GL_FRAGMENT_SHADER, fs_text, result.compile_messages);
    if (vs == 0 || fs == 0) {
        // GL ignores a delete of name 0, which is what a failed stage returns, so both names can
        // be passed.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return result;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Once linked, the program no longer needs the shader objects, so they are detached and
    // deleted on success and failure alike.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        result.handle = program;
        return result;
    }
    // On link failure the program is deleted and the handle is left as constructed.
    result.link_message = info_log(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return result;
}

}  // namespace shader
