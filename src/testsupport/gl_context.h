#pragma once
// A hidden SDL window with an OpenGL 4.5 core context for tests that run real GL.
//
//   class My_Test : public testsupport::Gl_Test {};
//   TEST_F(My_Test, Draws) { ... GL calls through libepoxy (<epoxy/gl.h>) ... }
//
// Without a context the test is skipped, except under CI (CI=true), where it fails:
// a CI run that silently skipped every GL test would prove nothing.

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Made once per test program, on first use; kept current on the calling thread.
class Gl_Context {
public:
    static Gl_Context* get();  // nullptr when no context could be made
    static const std::string& failure();  // why get() gave nullptr
    const std::string& renderer() const { return renderer_; }

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::string renderer_;
    std::string error_;
    friend Gl_Context* make_gl_context();
};

class Gl_Test : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace testsupport
