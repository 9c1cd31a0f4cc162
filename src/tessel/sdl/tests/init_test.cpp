/*
 * Tests content scale and platform start-up. scale_from_dpi gives dpi / 96, or 1 for zero,
 * negative or NaN DPI, and the FUMO_UI_SCALE override counts only as a positive number. init at
 * scale 1.5 sizes the window, style and io to match. An unknown renderer backend makes init return
 * null, log an error and shut SDL down. The null backend starts without an OpenGL window.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "tessel/context.h"
#include "tessel/sdl/content_scale.h"
#include "tessel/sdl/init.h"
#include "testsupport/log_capture.h"

namespace tessel_sdl {
namespace {

using tessel::Font_Id;
using tessel::Size_Id;

int32_t size_of(const tessel::Style& style, Size_Id id) { return style.sizes[size_t(id)]; }

// Sets FUMO_UI_SCALE for one scope and removes it on destruction, so later tests see no override.
struct Scale_Env {
    explicit Scale_Env(const char* value) { setenv("FUMO_UI_SCALE", value, 1); }
    ~Scale_Env() { unsetenv("FUMO_UI_SCALE"); }
};

TEST(Content_Scale, UnreadableOrNonPositiveDpiGivesOne) {
    const struct {
        float dpi;
        double scale;
    } cases[] = {{144, 1.5}, {96, 1.0}, {0, 1.0}, {-10, 1.0}, {std::numeric_limits<float>::quiet_NaN(), 1.0}};
    for (const auto& c : cases) EXPECT_EQ(scale_from_dpi(c.dpi), c.scale) << c.dpi;
}

TEST(Content_Scale, EnvironmentOverrideNeedsAPositiveNumber) {
    {
        Scale_Env env("2.25");
        EXPECT_EQ(content_scale(), 2.25);
    }
    // Without SDL's video subsystem the DPI is unreadable: the fallback shows through.
    for (const char* bad : {"0", "-1", "abc", "1.5x", ""}) {
        Scale_Env env(bad);
        EXPECT_EQ(content_scale(), 1.0) << bad;
    }
}

// At scale 1.5 the window is expected hidden, borderless and OpenGL at 2550 x 1350, while the
// minimum size stays 800 x 600. The scaled style turns Padding_X into 12, and default_style keeps
// the unscaled 8.
TEST(Platform_Init, At144DpiTheWindowAndStyleAreScaled) {
    Scale_Env env("1.5");
    Platform_State* state = init({});
    ASSERT_NE(state, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(state->window, &w, &h);
    EXPECT_EQ(w, 2550);
    EXPECT_EQ(h, 1350);
    const Uint32 flags = SDL_GetWindowFlags(state->window);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    int min_w = 0, min_h = 0;
    SDL_GetWindowMinimumSize(state->window, &min_w, &min_h);
    EXPECT_EQ(min_w, 800);
    EXPECT_EQ(min_h, 600);

    const tessel::Style& style = state->ctx->style;
    EXPECT_EQ(style.scale, 1.5);
    EXPECT_EQ(size_of(style, Size_Id::Padding_X), 12);
    EXPECT_EQ(size_of(style, Size_Id::Divider), 2);
    EXPECT_EQ(size_of(style, Size_Id::Param_Width2), 1);
    EXPECT_EQ(style.font_sizes[size_t(Font_Id::Font)], 18);
    EXPECT_EQ(size_of(state->ctx->default_style, Size_Id::Padding_X), 8);
    EXPECT_EQ(state->ctx->io.window_size, (std::array<int32_t, 2>{2550, 1350}));
    EXPECT_TRUE(state->ctx->vsync);
    EXPECT_FALSE(state->in_update);
    EXPECT_TRUE(state->first_frame);
    EXPECT_EQ(state->ctx->io.udata, state);
    for (SDL_Cursor* cursor : state->cursors) EXPECT_NE(cursor, nullptr);
    ASSERT_NE(state->keep_awake_proc, nullptr);
    // With no keep_awake_proc in the options, the one init installs answers false.
    EXPECT_FALSE(state->keep_awake_proc(state, nullptr));
    fini(state);
}

// The failed start-up must log the backend's name at error level. The log text is printed with the
// failure for diagnosis.
TEST(Platform_Init, UnknownBackendFailsAndReleasesEverything) {
    Scale_Env env("1");
    testsupport::Log_Capture log;
    Init_Options options;
    options.renderer_backend = "metal";
    EXPECT_EQ(init(options), nullptr);
    EXPECT_TRUE(log.has(runtime::Log_Level::Error, "Unknown renderer backend: metal")) << log.all();
    // SDL was shut down: no window of the failed start-up is left.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(Platform_Init, NullBackendStartsWithoutGl) {
    Scale_Env env("1");
    Init_Options options;
    options.renderer_backend = "null";
    Platform_State* state = init(options);
    ASSERT_NE(state, nullptr);
    // On the null backend the window lacks SDL_WINDOW_OPENGL.
    EXPECT_FALSE(SDL_GetWindowFlags(state->window) & SDL_WINDOW_OPENGL);
    fini(state);
}

}  // namespace
}  // namespace tessel_sdl
