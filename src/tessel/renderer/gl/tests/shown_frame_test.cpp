#include <fmt/format.h>

#include <cstdio>
#include <string>

#include "gl_backend_fixture.h"
#include "tessel/renderer/primitives.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace tessel_renderer_gl {
namespace {

using namespace tessel_renderer;

// What reaches the screen, read by peers: the X server's own dump of the root window,
// converted by ImageMagick and read by PIL.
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

    testsupport::Temp_Dir dir;
    std::string xwd = dir.file("root.xwd"), png = dir.file("root.png");
    testsupport::Command_Result dump = testsupport::run_command("xwd -root -silent -out " + xwd + " 2>&1");
    ASSERT_EQ(dump.status, 0) << dump.output;
    testsupport::Command_Result converted = testsupport::run_command("convert xwd:" + xwd + " png:" + png + " 2>&1");
    ASSERT_EQ(converted.status, 0) << converted.output;
    std::string script = fmt::format(
        "from PIL import Image; im = Image.open('{}').convert('RGB'); "
        "print(*im.getpixel(({}, {})), *im.getpixel(({}, {})))",
        png, x + 40, y + 30, x + 16, y + 14);
    testsupport::Command_Result read = testsupport::run_command("/usr/bin/python3 -c \"" + script + "\" 2>&1");
    ASSERT_EQ(read.status, 0) << read.output;
    int clear[3] = {}, rect[3] = {};
    ASSERT_EQ(std::sscanf(read.output.c_str(), "%d %d %d %d %d %d", &clear[0], &clear[1], &clear[2], &rect[0],
                          &rect[1], &rect[2]),
              6)
        << read.output;
    EXPECT_NEAR(clear[0], 51, 2);
    EXPECT_NEAR(clear[1], 102, 2);
    EXPECT_NEAR(clear[2], 153, 2);
    EXPECT_EQ(rect[0], 255);
    EXPECT_EQ(rect[1], 0);
    EXPECT_EQ(rect[2], 0);
}

}  // namespace
}  // namespace tessel_renderer_gl
