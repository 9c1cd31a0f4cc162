/*
 * Runs the whole platform on the gl back end: init, the window icon, a first frame, a thumbnail
 * blitted into the UI atlas, a second frame, then teardown. The scale variable is fixed to 1 for
 * the run and removed at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <source_location>

#include "assetry/in_memory_services.h"
#include "tessel/atlas/atlas.h"
#include "tessel/context.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"
#include "tessel/sdl/window_icon.h"

namespace tessel_sdl {
namespace {

// Start-up on "gl", the first frame's GPU resources, a thumbnail packed into the atlas,
// and teardown: the atlas's texture and framebuffers must go while the GL context lives.
TEST(Platform_Cycle, FirstFrameAndThumbnailAtlasReleasedOnGl) {
    setenv("FUMO_UI_SCALE", "1", 1);
    assetry::In_Memory_Services services;
    ASSERT_TRUE(assetry::start_in_memory_services(&services));

    Init_Options options;
    options.taskpool_ctx = &services.pool;
    options.vfsys_ctx = &services.fs;
    options.assetry_ctx = &services.assets;
    // Always awake, so neither step sleeps on idle or minimisation.
    options.keep_awake_proc = [](Platform_State*, void*) { return true; };
    Platform_State* state = init(options);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(set_window_icon(state));
    // The first step runs the first-frame set-up, which clears the flag and leaves both textures
    // set.
    EXPECT_TRUE(step(state));
    EXPECT_FALSE(state->first_frame);
    EXPECT_NE(state->icons_texture, nullptr);
    EXPECT_NE(state->shadow_texture, nullptr);

    tessel_renderer::Renderer& renderer = state->ctx->renderer;
    // A 4 × 4 blank RGBA image becomes a one-frame sheet. Its only frame is blitted into the
    // atlas, which creates the atlas texture.
    tessel_renderer::Image pixels = tessel_renderer::create_image_blank(4, 4, tessel_renderer::Channel_Kind::RGBA);
    tessel_renderer::Texture_Result sheet = renderer.backend->texture_create(
        renderer.ctx, pixels, tessel_renderer::Texture_Filter::LINEAR, tessel_renderer::Texture_Wrap::CLAMP, "sheet",
        std::source_location::current());
    ASSERT_TRUE(sheet.ok);
    tessel_atlas::Thumbnail thumbnail;
    thumbnail.texture = sheet.texture;
    thumbnail.sheet_width = thumbnail.sheet_height = 4;
    thumbnail.frame_count = 1;
    EXPECT_TRUE(tessel_atlas::blit_frame(&state->ctx->atlas, thumbnail, 0, {4, 4}).has_value());
    EXPECT_NE(state->ctx->atlas.texture, nullptr);
    // The sheet is destroyed before the next step, which must still draw.
    renderer.backend->texture_destroy(renderer.ctx, sheet.texture);
    EXPECT_TRUE(step(state));

    // fini runs before the services stop and while the GL context still exists, so the atlas's GPU
    // objects are released with it.
    fini(state);
    assetry::stop_in_memory_services(&services);
    unsetenv("FUMO_UI_SCALE");
}

}  // namespace
}  // namespace tessel_sdl
