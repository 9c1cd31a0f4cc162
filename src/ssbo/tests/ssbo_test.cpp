/*
 * Runs the Ssbo wrappers against a live GL context and reads back through named-buffer queries,
 * which do not depend on the current binding. The tests check that resize keeps contents for a
 * repeated size without data, replaces them when data is given, and reallocates for a new size.
 * They also check the indexed binding point.
 */
#include "ssbo/ssbo.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "testsupport/gl_context.h"

namespace ssbo {
namespace {

class SsboTest : public testsupport::Gl_Test {
protected:
    void TearDown() override {
        // Deletes only a name that init generated.
        if (buffer.handle != 0) glDeleteBuffers(1, &buffer.handle);
    }

    std::array<uint32_t, 4> contents() {
        std::array<uint32_t, 4> words{};
        glGetNamedBufferSubData(buffer.handle, 0, sizeof words, words.data());
        return words;
    }
    GLint store_size() {
        GLint size = -1;
        glGetNamedBufferParameteriv(buffer.handle, GL_BUFFER_SIZE, &size);
        return size;
    }

    Ssbo buffer;
};

TEST_F(SsboTest, ResizeKeepsTheStoreForTheSameSizeWithoutDataAndReplacesItOtherwise) {
    init(&buffer);
    ASSERT_NE(buffer.handle, 0u);
    EXPECT_EQ(buffer.size, 0);
    bind(buffer);

    const std::array<uint32_t, 4> first = {1, 2, 3, 4};
    resize(&buffer, sizeof first, first.data());
    EXPECT_EQ(buffer.size, 16);
    EXPECT_EQ(contents(), first);

    resize(&buffer, sizeof first, nullptr);
    EXPECT_EQ(contents(), first);

    const std::array<uint32_t, 4> second = {5, 6, 7, 8};
    resize(&buffer, sizeof second, second.data());
    EXPECT_EQ(contents(), second);

    // A new size reallocates even without data; the contents are then undefined, so only the size
    // is checked.
    resize(&buffer, 64, nullptr);
    EXPECT_EQ(buffer.size, 64);
    EXPECT_EQ(store_size(), 64);
}

TEST_F(SsboTest, BindBaseBindsTheIndexedPoint) {
    init(&buffer);
    bind_base(buffer, 3);
    GLint bound = 0;
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(GLuint(bound), buffer.handle);
}

}  // namespace
}  // namespace ssbo
