/*
 * Tests the node tree and frame_cell on plain memory, then blit_frame on a real renderer with the
 * gl back end over a hidden window, reading the atlas texture back to check which pixels were
 * copied.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include "tessel/atlas/atlas.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/gl/gl_backend.h"
#include "tessel/renderer/image.h"
#include "tessel/renderer/renderer.h"
#include "testsupport/gl_context.h"

namespace tessel_atlas {
namespace {

TEST(Atlas, NodeDestroyReleasesTheSubtreeButKeepsTheNode) {
    Atlas atlas;
    atlas.root = {nullptr, nullptr, 0, 0, 64, 64};
    atlas.root.l = new Node{new Node{}, nullptr, 0, 32, 32, 32};
    atlas.root.r = new Node{nullptr, new Node{}, 32, 0, 32, 64};
    // Frees both children and their grandchildren; the root keeps its own rectangle.
    node_destroy(&atlas, &atlas.root);
    EXPECT_EQ(atlas.root.l, nullptr);
    EXPECT_EQ(atlas.root.r, nullptr);
    EXPECT_EQ(atlas.root.w, 64);
    node_destroy(&atlas, nullptr);
    node_destroy(&atlas, &atlas.root);  // nothing left: nothing happens
}

// Compares x, y, w, h in that order.
bool same(const Node& n, std::array<int32_t, 4> r) { return n.x == r[0] && n.y == r[1] && n.w == r[2] && n.h == r[3]; }

TEST(Atlas, TheGuillotinePackerSplitsAlongTheLongerLeftover) {
    Atlas atlas;
    atlas.size = {100, 100};
    reset_nodes(&atlas);
    Node* first = node_allocate(&atlas, &atlas.root, {60, 30});
    ASSERT_EQ(first, &atlas.root);
    EXPECT_TRUE(same(*first, {0, 0, 60, 30}));
    EXPECT_TRUE(same(*atlas.root.l, {60, 0, 40, 30}));
    EXPECT_TRUE(same(*atlas.root.r, {0, 30, 100, 70}));
    // The root's left leftover (40 wide) is too narrow, so the search goes into (0, 30, 100, 70),
    // where dw 50 beats dh 20.
    Node* second = node_allocate(&atlas, &atlas.root, {50, 50});
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(same(*second, {0, 30, 50, 50}));
    // 50 x 20 left below, 50 x 70 to the right: more room to the right.
    EXPECT_TRUE(same(*second->l, {0, 80, 50, 20}));
    EXPECT_TRUE(same(*second->r, {50, 30, 50, 70}));

    // No node is 101 wide, so the search fails and must leave every leaf without children.
    EXPECT_EQ(node_allocate(&atlas, &atlas.root, {101, 10}), nullptr);
    EXPECT_TRUE(same(*atlas.root.l, {60, 0, 40, 30}));
    EXPECT_EQ(atlas.root.l->l, nullptr);
    EXPECT_EQ(second->l->l, nullptr);
    EXPECT_EQ(second->r->l, nullptr);
    reset_nodes(&atlas);
    EXPECT_EQ(atlas.root.l, nullptr);
    EXPECT_TRUE(same(atlas.root, {0, 0, 100, 100}));
}

TEST(Atlas, FramesComeFromTheirSheetCell) {
    // Fields in order: a 32 x 16 sheet, 8 frames, 10 fps, 4 columns, 2 rows.
    Thumbnail sheet{nullptr, 32, 16, 8, 10, 4, 2};
    EXPECT_EQ(frame_cell(sheet, 5), (std::array{1, 1}));
    EXPECT_EQ(frame_cell(sheet, 3), (std::array{3, 0}));
    // A single frame maps every index to cell (0, 0).
    Thumbnail still{nullptr, 32, 16, 1, 10, 4, 2};
    EXPECT_EQ(frame_cell(still, 5), (std::array{0, 0}));
}

// A renderer on the "gl" back end over a hidden window.
class Atlas_Gl_Test : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // The base fixture may skip when no GL context is available.
        if (IsSkipped() || HasFatalFailure()) return;
        window = SDL_CreateWindow("atlas test", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        const tessel_renderer::Backend* tables[] = {&tessel_renderer_gl::gl_backend};
        tessel_renderer::Backend_Options options{.window = window, .backend = "gl"};
        ASSERT_TRUE(tessel_renderer::init(&renderer, options, tables));
    }
    void TearDown() override {
        // atlas_fini calls GL and the back end, so it only runs when the renderer was set up.
        if (renderer.ctx != nullptr) atlas_fini(&atlas);
        tessel_renderer::fini(&renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
    }

    SDL_Window* window = nullptr;
    tessel_renderer::Renderer renderer;
    Atlas atlas;
};

TEST_F(Atlas_Gl_Test, FrameFiveOfAFourByTwoSheetIsCopiedFromCellOneOne) {
    // A 32 x 16 sheet of 8 x 8 cells; each cell's red is 10 + its frame number.
    tessel_renderer::Image sheet = tessel_renderer::create_image_blank(32, 16, tessel_renderer::Channel_Kind::RGBA);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &sheet.data[size_t(y * 32 + x) * 4];
            // Red is 10 + row * 4 + column of the 8 x 8 cell, so frame 5, cell (1, 1), is red 15.
            p[0] = uint8_t(10 + (y / 8) * 4 + x / 8);
            p[3] = 255;
        }
    tessel_renderer::Texture* texture =
        renderer.backend->texture_create(renderer.ctx, sheet, tessel_renderer::Texture_Filter::NEAREST,
                                         tessel_renderer::Texture_Wrap::CLAMP, "sheet", std::source_location::current())
            .texture;
    ASSERT_NE(texture, nullptr);
    atlas.render = &renderer;
    // A 64 x 64 atlas keeps the readback small; it must be set before the first blit sizes the
    // root.
    atlas.size = {64, 64};

    Thumbnail thumbnail{texture, 32, 16, 8, 10, 4, 2};
    std::optional<Placed_Frame> placed = blit_frame(&atlas, thumbnail, 5, {16, 8});
    ASSERT_TRUE(placed.has_value());
    EXPECT_DOUBLE_EQ(placed->uv1[0] - placed->uv0[0], 16.0 / 64);
    EXPECT_DOUBLE_EQ(placed->uv1[1] - placed->uv0[1], 8.0 / 64);

    std::vector<uint8_t> pixels(64 * 64 * 4);
    // Waits for the blit before reading the texture back.
    glFinish();
    glGetTextureImage(uint32_t(renderer.backend->texture_handle(renderer.ctx, atlas.texture)), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, GLsizei(pixels.size()), pixels.data());
    const Node& n = *placed->node;
    for (int y = n.y; y < n.y + n.h; ++y)
        for (int x = n.x; x < n.x + n.w; ++x) ASSERT_EQ(pixels[size_t(y * 64 + x) * 4], 15) << x << "," << y;
    EXPECT_EQ(pixels[size_t((n.y + n.h) * 64) * 4], 0);  // nothing outside the node

    // 65 is wider than the atlas, so node_allocate finds nothing.
    EXPECT_FALSE(blit_frame(&atlas, thumbnail, 0, {65, 1}).has_value());  // too large for the atlas
    // Only the sheet is freed here; the atlas texture goes in TearDown.
    renderer.backend->texture_destroy(renderer.ctx, texture);
}

}  // namespace
}  // namespace tessel_atlas
