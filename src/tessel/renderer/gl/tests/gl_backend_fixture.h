#pragma once
// A renderer on the "gl" back end over its own hidden window, drawing into an offscreen
// framebuffer that the test reads back (the window's back buffer is undefined after the
// swap). GL errors are logged through gl_debug, and a test fails on any Error line that
// it did not expect.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl_debug/gl_debug.h"
#include "tessel/renderer/gl/gl_backend.h"
#include "tessel/renderer/renderer.h"
#include "testsupport/gl_context.h"
#include "testsupport/log_capture.h"

namespace tessel_renderer_gl {

class Gl_Backend_Test : public testsupport::Gl_Test {
protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window = SDL_CreateWindow("gl back end test", 0, 0, WIDTH, HEIGHT, window_flags);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        const tessel_renderer::Backend* tables[] = {&gl_backend};
        tessel_renderer::Backend_Options options{.window = window, .backend = "gl"};
        ASSERT_TRUE(tessel_renderer::init(&renderer, options, tables)) << log.all();
        gl_debug::enable();
        glCreateTextures(GL_TEXTURE_2D, 1, &target_texture);
        glTextureStorage2D(target_texture, 1, GL_RGBA8, WIDTH, HEIGHT);
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, target_texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

    void TearDown() override {
        if (renderer.ctx != nullptr) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(1, &target_texture);
        }
        tessel_renderer::fini(&renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (!errors_expected) {
            for (size_t i = 0; i < log.lines.size(); ++i)
                EXPECT_NE(log.levels[i], runtime::Log_Level::Error) << log.lines[i];
        }
    }

    Gl_State* state() { return static_cast<Gl_State*>(renderer.ctx); }
    tessel_renderer::Draw_List* list() { return renderer.draw_list.get(); }
    const tessel_renderer::Backend& backend() { return gl_backend; }

    void begin_frame(bool vsync = false) {
        tessel_renderer::reset_draw_list(list());
        const uint32_t dimensions[2] = {WIDTH, HEIGHT};
        ASSERT_TRUE(gl_backend.begin(renderer.ctx, clear_color, dimensions, vsync));
    }
    void end_frame() {
        tessel_renderer::sort_draw_commands(list());
        ASSERT_TRUE(gl_backend.end(renderer.ctx, list()));
        pixels.assign(size_t(WIDTH * HEIGHT * 4), 0);
        glGetTextureImage(target_texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size()), pixels.data());
    }

    // The pixel at (x, y) from the top-left corner: GL's rows start at the bottom.
    tessel_renderer::Color pixel(int x, int y) const {
        const uint8_t* p = &pixels[size_t(((HEIGHT - 1 - y) * WIDTH + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // With white drawn over the black clear colour, red is the coverage.
    float coverage(int x, int y) const { return pixel(x, y).r / 255.0f; }

    testsupport::Log_Capture log;
    bool errors_expected = false;
    uint32_t window_flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    SDL_Window* window = nullptr;
    tessel_renderer::Renderer renderer;
    float clear_color[4] = {0, 0, 0, 1};
    uint32_t target_texture = 0;
    uint32_t framebuffer = 0;
    std::vector<uint8_t> pixels;
};

inline constexpr tessel_renderer::Color WHITE = {255, 255, 255, 255};

}  // namespace tessel_renderer_gl
