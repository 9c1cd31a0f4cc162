// The path every GPU test takes: a #version 460 compute program writing a storage
// buffer on the shared hidden context, read back on the CPU.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testsupport/gl_context.h"

namespace {

using GLuint = unsigned;
using GLint = int;
using GLenum = unsigned;
using GLsizeiptr = intptr_t;

constexpr GLenum GL_COMPUTE_SHADER = 0x91B9;
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_SHADER_STORAGE_BUFFER = 0x90D2;
constexpr GLenum GL_DYNAMIC_READ = 0x88E9;
constexpr GLenum GL_SHADER_STORAGE_BARRIER_BIT = 0x00002000;
constexpr GLenum GL_BUFFER_UPDATE_BARRIER_BIT = 0x00000200;

class GlCompute : public testsupport::Gl_Test {};

TEST_F(GlCompute, Version460ProgramWritesStorageBuffer) {
    auto glCreateShader = testsupport::gl<GLuint (*)(GLenum)>("glCreateShader");
    auto glShaderSource = testsupport::gl<void (*)(GLuint, int, const char* const*, const GLint*)>("glShaderSource");
    auto glCompileShader = testsupport::gl<void (*)(GLuint)>("glCompileShader");
    auto glGetShaderiv = testsupport::gl<void (*)(GLuint, GLenum, GLint*)>("glGetShaderiv");
    auto glGetShaderInfoLog = testsupport::gl<void (*)(GLuint, int, int*, char*)>("glGetShaderInfoLog");
    auto glCreateProgram = testsupport::gl<GLuint (*)()>("glCreateProgram");
    auto glAttachShader = testsupport::gl<void (*)(GLuint, GLuint)>("glAttachShader");
    auto glLinkProgram = testsupport::gl<void (*)(GLuint)>("glLinkProgram");
    auto glGetProgramiv = testsupport::gl<void (*)(GLuint, GLenum, GLint*)>("glGetProgramiv");
    auto glUseProgram = testsupport::gl<void (*)(GLuint)>("glUseProgram");
    auto glCreateBuffers = testsupport::gl<void (*)(int, GLuint*)>("glCreateBuffers");
    auto glNamedBufferData = testsupport::gl<void (*)(GLuint, GLsizeiptr, const void*, GLenum)>("glNamedBufferData");
    auto glBindBufferBase = testsupport::gl<void (*)(GLenum, GLuint, GLuint)>("glBindBufferBase");
    auto glDispatchCompute = testsupport::gl<void (*)(GLuint, GLuint, GLuint)>("glDispatchCompute");
    auto glMemoryBarrier = testsupport::gl<void (*)(GLenum)>("glMemoryBarrier");
    auto glGetNamedBufferSubData =
        testsupport::gl<void (*)(GLuint, intptr_t, GLsizeiptr, void*)>("glGetNamedBufferSubData");
    auto glDeleteBuffers = testsupport::gl<void (*)(int, const GLuint*)>("glDeleteBuffers");
    auto glDeleteProgram = testsupport::gl<void (*)(GLuint)>("glDeleteProgram");
    auto glDeleteShader = testsupport::gl<void (*)(GLuint)>("glDeleteShader");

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
    glNamedBufferData(buffer, kCount * sizeof(uint32_t), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    glUseProgram(program);
    glDispatchCompute(kCount / 64, 1, 1);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);

    std::vector<uint32_t> values(kCount);
    glGetNamedBufferSubData(buffer, 0, kCount * sizeof(uint32_t), values.data());
    for (uint32_t i = 0; i < kCount; ++i) ASSERT_EQ(values[i], i * i + 7u) << i;

    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(shader);
}

}  // namespace
