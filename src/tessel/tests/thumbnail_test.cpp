/*
 * Tests how thumbnails are fitted into a rectangle and drawn. thumbnail_cover_rect scales a frame
 * so that it fills the rectangle, keeping the frame's aspect, and centres it. icon_name_for_type
 * adds a size suffix to a type's icon name. A GL fixture runs draw_thumbnail_cover on a real back
 * end. It then reads back the atlas texture to check that the frame was copied there unscaled.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/gl/gl_backend.h"
#include "tessel/renderer/image.h"
#include "tessel/thumbnail.h"
#include "testsupport/gl_context.h"

namespace tessel {
namespace {

TEST(Thumbnail, TheCoverKeepsTheAspectAndCentres) {
    struct Case {
        tessel_atlas::Thumbnail sheet;
        Rect rect, expected;
    };
    // Each frame is scaled to the rect's height or width and centred. A 200x100 frame in a 100x100
    // rect becomes 200 wide at x (100-200)/2 = -50; a 100x200 frame likewise gets y -50.
    const Case cases[] = {
        {{nullptr, 200, 100, 1, 0, 1, 1}, {0, 0, 100, 100}, {-50, 0, 200, 100}},
        {{nullptr, 400, 200, 8, 0, 4, 2}, {10, 10, 100, 100}, {10, 10, 100, 100}},  // square frames
        {{nullptr, 100, 200, 1, 0, 1, 1}, {0, 0, 100, 100}, {0, -50, 100, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(thumbnail_cover_rect(&c.sheet, c.rect), c.expected);
    // With no sheet the frame counts as square: a 30x20 rect gets a 30x30 cover at y (20-30)/2 =
    // -5.
    EXPECT_EQ(thumbnail_cover_rect(nullptr, {0, 0, 30, 20}), (Rect{0, -5, 30, 30}));
}

TEST(Thumbnail, TypeIconsGetTheirSizeSuffix) {
    Type_Icon_Map types{{7, {"camera_node"}}};
    EXPECT_EQ(icon_name_for_type(types, 7, true), "camera_node_large");
    EXPECT_EQ(icon_name_for_type(types, 7, false), "camera_node_small");
    // With a type missing from the map, the result is the suffix alone.
    EXPECT_EQ(icon_name_for_type({}, 7, false), "_small");
    EXPECT_EQ(icon_name_for_type({}, 7, true), "_large");
}

// The headless context with its renderer moved onto the "gl" back end.
class Thumbnail_Gl_Test : public testsupport::Gl_Test {
protected:
    // Returns early when the base fixture skipped or failed, since there is no context to bind a
    // window to.
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window = SDL_CreateWindow("thumbnail test", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        harness = std::make_unique<tessel_harness::Harness>();
        ctx = harness->ctx();
        // The harness's renderer is shut down and started again on the "gl" table, bound to the
        // hidden 32x32 window.
        tessel_renderer::fini(&ctx->renderer);
        const tessel_renderer::Backend* tables[] = {&tessel_renderer_gl::gl_backend};
        tessel_renderer::Backend_Options options{.window = window, .backend = "gl"};
        ASSERT_TRUE(tessel_renderer::init(&ctx->renderer, options, tables));
        // The readback below turns atlas UVs into pixels by multiplying by these 256s.
        ctx->atlas.size = {256, 256};
    }
    // ctx comes from the harness, so the atlas is released while the harness is still alive.
    void TearDown() override {
        if (ctx != nullptr) tessel_atlas::atlas_fini(&ctx->atlas);
        harness.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<tessel_harness::Harness> harness;
    Context* ctx = nullptr;
};

TEST_F(Thumbnail_Gl_Test, AWideFrameIsCentredAndCutOnBothSides) {
    // One 200 x 100 frame: red rises from left to right.
    tessel_renderer::Image sheet = tessel_renderer::create_image_blank(200, 100, tessel_renderer::Channel_Kind::RGBA);
    // The red channel holds the column index, so every sampled pixel tells which source column it
    // came from.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            sheet.data[size_t(y * 200 + x) * 4] = uint8_t(x);
            sheet.data[size_t(y * 200 + x) * 4 + 3] = 255;
        }
    tessel_renderer::Renderer& r = ctx->renderer;
    tessel_atlas::Thumbnail thumbnail{
        r.backend->texture_create(r.ctx, sheet, tessel_renderer::Texture_Filter::NEAREST,
                                  tessel_renderer::Texture_Wrap::CLAMP, "thumbnail", std::source_location::current())
            .texture,
        200, 100, 1, 10, 1, 1};
    ASSERT_NE(thumbnail.texture, nullptr);

    harness->begin_frame({});
    draw_thumbnail_cover(ctx, &thumbnail, {0, 0, 100, 100}, 0, 0);
    std::vector<tessel_harness::Decoded_Primitive> prims = tessel_harness::decode_primitives(*harness->draw_list());
    ASSERT_EQ(prims.size(), 1u);
    const auto& quad = tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*harness->draw_list(), prims[0]);
    // The quad matches the cover rect of the 200x100 case above: x -50, 200x100.
    EXPECT_EQ(quad.position.x, -50);
    EXPECT_EQ(quad.size.x, 200);
    EXPECT_EQ(quad.size.y, 100);
    EXPECT_EQ(ctx->clip_stack.size(), 1u);  // the cover's clip is popped again

    // The whole frame was copied, unscaled, into the atlas at the node the quad samples.
    std::vector<uint8_t> pixels(256 * 256 * 4);
    // Waits for the GL work to finish before the atlas texture is read back.
    glFinish();
    glGetTextureImage(uint32_t(r.backend->texture_handle(r.ctx, ctx->atlas.texture)), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      GLsizei(pixels.size()), pixels.data());
    // The node's top-left pixel in the 256x256 atlas. Column x of the copy should still hold red
    // x, for example 149 at x0 + 149.
    const int x0 = int(quad.uv0.x * 256), y0 = int(quad.uv0.y * 256);
    for (int x : {0, 50, 149, 199}) EXPECT_EQ(pixels[size_t((y0 + 10) * 256 + x0 + x) * 4], x) << x;
    harness->end_frame();
    r.backend->texture_destroy(r.ctx, thumbnail.texture);
}

}  // namespace
}  // namespace tessel
