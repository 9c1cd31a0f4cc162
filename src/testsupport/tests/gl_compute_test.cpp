// The path every GPU test takes: a #version 460 compute program writing a storage
// buffer on the shared hidden context, read back on the CPU.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testsupport/gl_context.h"

namespace {

class GlCompute : public testsupport::Gl_Test {};

TEST_F(GlCompute, Version460ProgramWritesStorageBuffer) {
    const char* source = R"(#version 460 core
layout(local_size_x = 64) in;
layout(std430, binding = 0) buffer Out { uint values[]; };
void main() {
    uint i = gl_GlobalInvocationID.x;
    values[i] = i * i + 7u;
}
)";
    GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char log[1024] = {};
    // The log is fetched before the assertion so that a failed compile prints the compiler's
    // messages.
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    ASSERT_EQ(ok, 1) << log;

    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    ASSERT_EQ(ok, 1);

    constexpr int kCount = 256;
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    // Uninitialised storage for 256 uints is enough, because the dispatch writes every element.
    glNamedBufferData(buffer, kCount * sizeof(uint32_t), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    glUseProgram(program);
    // 256 / 64 gives 4 work groups of local_size_x 64, which cover each index from 0 to 255
    // exactly once.
    glDispatchCompute(kCount / 64, 1, 1);
    // Makes the shader's storage writes visible to the buffer read-back that follows.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);

    std::vector<uint32_t> values(kCount);
    glGetNamedBufferSubData(buffer, 0, kCount * sizeof(uint32_t), values.data());
    // The expected values follow the shader: index 3 holds 3*3+7 = 16. A failure prints the index.
    for (uint32_t i = 0; i < kCount; ++i) ASSERT_EQ(values[i], i * i + 7u) << i;

    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(shader);
}

}  // namespace
