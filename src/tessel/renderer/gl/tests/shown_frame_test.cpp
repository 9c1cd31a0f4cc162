#include "gl_backend_fixture.h"
#include "tessel/renderer/primitives.h"
#include "testsupport/screen_pixels.h"

namespace tessel_renderer_gl {
namespace {

using namespace tessel_renderer;

// What reaches the screen, read back from the X server by peers.
class ShownFrame : public Gl_Backend_Test {
protected:
    ShownFrame() { window_flags = SDL_WINDOW_OPENGL; }
};

TEST_F(ShownFrame, TheScreenShowsTheClearColourAndARectInPlace) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clear_color[0] = 0.2f;
    clear_color[1] = 0.4f;
    clear_color[2] = 0.6f;
    // The server maps the window on its own time; frames drawn before that are lost.
    for (int frame = 0; frame < 5; ++frame) {
        SDL_PumpEvents();
        SDL_Delay(20);
        begin_frame();
        ASSERT_TRUE(add_rect(&renderer, {8, 8}, {16, 12}, {255, 0, 0, 255}));
        sort_draw_commands(list());
        ASSERT_TRUE(backend().end(renderer.ctx, list()));
    }
    glFinish();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);

    const std::vector<testsupport::Screen_Rgb> pixels =
        testsupport::screen_pixels({{x + 40, y + 30}, {x + 16, y + 14}});
    const testsupport::Screen_Rgb clear = pixels[0], rect = pixels[1];
    EXPECT_NEAR(clear[0], 51, 2);
    EXPECT_NEAR(clear[1], 102, 2);
    EXPECT_NEAR(clear[2], 153, 2);
    EXPECT_EQ(rect[0], 255);
    EXPECT_EQ(rect[1], 0);
    EXPECT_EQ(rect[2], 0);
}

}  // namespace
}  // namespace tessel_renderer_gl
