#pragma once
// A test-only compute program: `text` is compiled as if it were a built-in source named
// `name`, so that it can include the built-in GLSL libraries. A compile error is reported
// as a test failure with the driver's log; the handle is 0 when the program did not link.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/simulator/shader_preprocess.h"

namespace fumorant_simulator {

inline GLuint build_harness_program(std::string_view name, std::string_view text,
                                    std::span<const int64_t> consts = {}) {
    std::vector<shaders::Shader_Source> sources(shaders::shader_source_table().begin(),
                                                shaders::shader_source_table().end());
    sources.push_back({name, text});
    const Shader_Library library{sources, ""};
    Include_Set includes;
    Local_Size local;
    const Preprocessed pre = shader_preprocess(library, name, consts, includes, local);
    if (!pre.ok) {
        ADD_FAILURE() << "the harness " << name << " did not preprocess";
        return 0;
    }
    const GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    const char* source = pre.text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    glDeleteProgram(program);
    return 0;
}

}  // namespace fumorant_simulator
