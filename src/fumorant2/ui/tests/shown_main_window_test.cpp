/*
 * Shows the main UI in a real SDL window of 1200x700 at UI scale 1 and steps ten frames so the
 * window is mapped and drawn. It then reads five screen pixels down one column and compares them
 * with the default style's Background and Divider colours, allowing 2 per channel. In-memory
 * services supply the task pool, file system and assets that init takes. The update callback gets
 * the Shown_Ui through user_data and runs ui_main on it each step. Pixels are sampled before fini
 * tears the window down.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "assetry/in_memory_services.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/ui_main.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"
#include "testsupport/screen_pixels.h"

namespace fumorant2 {
namespace {

// Keeps the settings, the project and the Main_Ui in one object, so a single user pointer gives
// the callback all three. ui holds pointers to the other two members.
struct Shown_Ui {
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;
};

TEST(ShownMainWindow, TheRowsAndTheBackgroundReachTheScreen) {
    // The scale is set before init, so the pixel offsets below, built from MENU_BAR_HEIGHT and
    // STATUS_BAR_HEIGHT, are meant to be unscaled screen pixels.
    setenv("FUMO_UI_SCALE", "1", 1);
    assetry::In_Memory_Services services;
    ASSERT_TRUE(assetry::start_in_memory_services(&services));

    Shown_Ui shown;
    shown.ui.project = &shown.project;
    shown.ui.settings = &shown.settings;
    shown.settings.general.show_floating_viewport = false;
    create_default_layout(&shown.ui.panel_tree);

    tessel_sdl::Init_Options options;
    options.taskpool_ctx = &services.pool;
    options.vfsys_ctx = &services.fs;
    options.assetry_ctx = &services.assets;
    options.width = 1200;
    options.height = 700;
    options.user_data = &shown;
    options.update_proc = [](tessel_sdl::Platform_State* state, void* user) {
        Main_Ui& ui = static_cast<Shown_Ui*>(user)->ui;
        ui.platform = state;
        ui_main(state->ctx, &ui);
    };
    options.keep_awake_proc = [](tessel_sdl::Platform_State*, void*) { return true; };
    tessel_sdl::Platform_State* state = tessel_sdl::init(options);
    ASSERT_NE(state, nullptr);
    SDL_ShowWindow(state->window);
    // The server maps the window on its own time; frames drawn before that are lost.
    for (int frame = 0; frame < 10; ++frame) {
        SDL_Delay(20);
        ASSERT_TRUE(tessel_sdl::step(state));
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(state->window, &x, &y);
    SDL_GetWindowSize(state->window, &w, &h);
    // A column through the graph panel's body, clear of headers, splitters and text.
    const int column = x + w * 3 / 4;
    const std::vector<testsupport::Screen_Rgb> pixels = testsupport::screen_pixels({
        {column, y + MENU_BAR_HEIGHT - 1},              // the row's last line
        {column, y + MENU_BAR_HEIGHT},                  // the line under the row
        {column, y + h - STATUS_BAR_HEIGHT},            // the line over the status bar
        {column, y + h - STATUS_BAR_HEIGHT + 2},        // the status bar
        {column, y + h / 4},                            // an empty panel body
    });
    // Everything is torn down before comparing, so a failed expectation still leaves the services
    // stopped and the variable unset.
    tessel_sdl::fini(state);
    assetry::stop_in_memory_services(&services);
    unsetenv("FUMO_UI_SCALE");

    const tessel::Color bg = tessel::initial_style().color(tessel::Color_Id::Background);
    const tessel::Color line = tessel::initial_style().color(tessel::Color_Id::Divider);
    const struct {
        const char* what;
        tessel::Color expected;
    } expected[] = {{"row", bg}, {"line under the row", line}, {"line over the status bar", line},
                    {"status bar", bg}, {"panel body", bg}};
    // The pixels come back in the order they were requested, so index i lines up with expected[i].
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_NEAR(pixels[i][0], expected[i].expected.r, 2) << expected[i].what;
        EXPECT_NEAR(pixels[i][1], expected[i].expected.g, 2) << expected[i].what;
        EXPECT_NEAR(pixels[i][2], expected[i].expected.b, 2) << expected[i].what;
    }
}

}  // namespace
}  // namespace fumorant2
