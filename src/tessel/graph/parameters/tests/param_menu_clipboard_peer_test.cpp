#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "param_fixture.h"
#include "tessel/clipboard.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/sdl/events.h"
#include "tessel/sdl/tests/pumped_command.h"
#include "testsupport/command.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_dir.h"
#include "../../../tests/glyph_text.h"

namespace tessel_graph_parameters {
namespace {

using tessel_sdl_test::run_while_pumping;

using namespace param_test;

// The row's right-click menu copying and pasting through the X server's clipboard, which
// xclip reads and writes as another program would (the package's tests hold the X
// server's lock for it). xclip stays behind serving what it was given, so its output goes
// to /dev/null: the test's own output would stay open with it.
class Param_Menu_Clipboard : public ::testing::Test, public Param_Frames {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            const std::string why = SDL_GetError();
            if (const char* ci = std::getenv("CI"); ci && std::string_view(ci) == "true") FAIL() << "no video: " << why;
            GTEST_SKIP() << "no video: " << why;
        }
        state.ctx = h.ctx();
        tessel_sdl::install_clipboard(&state);
    }
    // Taking the clipboard back ends the xclip left serving it.
    void TearDown() override {
        tessel::set_clipboard_text(h.ctx(), "");
        for (int i = 0; i < 50; ++i) {
            SDL_PumpEvents();
            SDL_Delay(1);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Right-clicks the row's label and chooses the entry where its text shows; false when
    // the menu has no such entry.
    bool choose(graph::Node* node, std::string_view entry) {
        const std::array<int32_t, 2> label{60, 10};
        const auto row = [this, node](tessel::Context* ctx) { param_row(ctx, &host, node, P_Density, {}, 0); };
        frame({.mouse_pos = label}, row);
        frame({.mouse_pos = label, .pressed = {Mouse_Button::Right}}, row);
        frame({.mouse_pos = label, .released = {Mouse_Button::Right}}, row);
        for (int i = 0; i < 2; ++i) frame({.mouse_pos = label}, row);  // the menu takes its size
        const tessel_harness::Glyph_Run* run = reader.find(entry);
        if (run == nullptr) {
            frame({.mouse_pos = {790, 590}, .pressed = {Mouse_Button::Left}}, row);  // closes the menu
            frame({.mouse_pos = {790, 590}, .released = {Mouse_Button::Left}}, row);
            return false;
        }
        click({int32_t(run->x) + 3, int32_t(run->y) + 3}, row);
        return true;
    }

    tessel_sdl::Platform_State state;
    tessel_harness::Glyph_Reader reader{h};
};

TEST_F(Param_Menu_Clipboard, ACopiedParameterTravelsThroughAnotherProgram) {
    g.node->density = 2;
    ASSERT_TRUE(choose(g.node, "Copy"));
    const testsupport::Command_Result copied = run_while_pumping("timeout 10 xclip -selection clipboard -o");
    ASSERT_EQ(copied.status, 0);
    ASSERT_TRUE(copied.output.starts_with(tessel::CLIPBOARD_MARKER)) << copied.output;

    // Plain text on the clipboard: nothing to paste.
    ASSERT_EQ(std::system("printf 'plain' | timeout 20 xclip -selection clipboard -i >/dev/null 2>&1"), 0);
    ASSERT_TRUE(testsupport::eventually([&] { return tessel::get_clipboard(h.ctx()).bytes == "plain"; }));
    Node_Every_Kind* target = g.add<Node_Every_Kind>();
    EXPECT_FALSE(choose(target, "Paste"));

    // The copy's text written back by the other program pastes.
    const testsupport::Temp_Dir dir;
    const std::string file = dir.file("copy.txt");
    ASSERT_TRUE(testsupport::write_file(file, copied.output));
    ASSERT_EQ(std::system(("timeout 20 xclip -selection clipboard -i <" + file + " >/dev/null 2>&1").c_str()), 0);
    ASSERT_TRUE(testsupport::eventually(
        [&] { return tessel::get_clipboard_type(h.ctx()) == tessel::clipboard_type_id("Copied_Parameter"); }));
    ASSERT_TRUE(choose(target, "Paste"));
    EXPECT_DOUBLE_EQ(target->density, 2);
}

}  // namespace
}  // namespace tessel_graph_parameters
