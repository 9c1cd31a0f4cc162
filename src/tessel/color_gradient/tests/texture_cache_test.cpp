/*
 * Checks the gradient texture cache in two ways. The row tests point the context's renderer at a
 * copy of the null back end whose texture_update only counts calls, so a miss shows as one upload
 * and a hit as none. One test recomputes gradient_hash in Python and compares the digits. The GL
 * test rebuilds the renderer on the GL back end in a hidden window and reads the texture back to
 * compare one row with the gradient's samples.
 */
#include "tessel/color_gradient/texture_cache.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/gl/gl_backend.h"
#include "tessel/renderer/renderer.h"
#include "testsupport/command.h"
#include "testsupport/gl_context.h"

namespace tessel_color_gradient {
namespace {

using color_gradient::Color_Gradient;
using color_gradient::Color_Space;

// The null back end, counting uploads.
int uploads = 0;
// Copies the null back end table and replaces only texture_update, which the cache calls once per
// miss to upload the whole image.
tessel_renderer::Backend counting_backend() {
    tessel_renderer::Backend b = tessel_renderer::null_backend;
    b.texture_update = [](void*, tessel_renderer::Texture*, const tessel_renderer::Image&) { ++uploads; };
    return b;
}
const tessel_renderer::Backend counting = counting_backend();

class Texture_Cache_Rows : public ::testing::Test {
protected:
    void SetUp() override {
        ctx()->renderer.backend = &counting;
        // The cache is made lazily on the first row_of, after this switch, so its texture comes
        // from the counting table; the counter is global, so it is reset for each test.
        uploads = 0;
    }
    tessel::Context* ctx() { return h.ctx(); }
    int32_t row_of(const Color_Gradient& g) {
        tessel_renderer::Texture* texture = nullptr;
        return update_texture(ctx(), g, &texture);
    }
    tessel_harness::Harness h;
};

Color_Gradient two_keys(double position = 1) {
    // Two sRGB keys at 0 and `position`; varying the second key's position gives gradients that
    // differ only there.
    return {Color_Space::sRGB, {{{1, 0.5, 0, 1}, 0}, {{0, 0.25, 1, 0.5}, position}}};
}

TEST_F(Texture_Cache_Rows, EqualGradientsShareARowAndAnyChangeMisses) {
    const Color_Gradient a = two_keys(), same = two_keys();
    const int32_t row = row_of(a);
    EXPECT_EQ(uploads, 1) << "a miss is one upload";
    EXPECT_EQ(row_of(same), row);
    EXPECT_EQ(uploads, 1) << "a hit none";

    // A position 1e-12 below 1 changes the key's bytes, so it hashes differently and takes a new
    // row.
    Color_Gradient moved = two_keys(1 - 1e-12);
    EXPECT_NE(row_of(moved), row);
    moved.keys[1].position = 1;
    EXPECT_EQ(row_of(moved), row) << "a key edited in place is seen";
    Color_Gradient other_space = two_keys();
    other_space.color_space = Color_Space::OKLab;
    const int32_t space_row = row_of(other_space);
    EXPECT_NE(space_row, row);
    other_space.color_space = Color_Space::sRGB;
    EXPECT_EQ(row_of(other_space), row) << "changing back finds the old row";

    Color_Gradient swapped = two_keys();
    std::swap(swapped.keys[0], swapped.keys[1]);
    EXPECT_NE(row_of(swapped), row) << "the array order counts";
    // Four misses: a, moved, the OKLab version and the swapped one; every other call was a hit.
    EXPECT_EQ(uploads, 4);
}

TEST_F(Texture_Cache_Rows, TheHashIsFnv1aOverTheSpaceAndTheKeyBytes) {
    // Recomputes the hash independently: the seed XOR 4, which this test expects
    // uint64_t(Color_Space::OKLab) to equal, then each byte of the ten little-endian doubles of
    // the two keys (colour, then position), multiplied then XORed; % 2**64 gives the same
    // wrap-around as uint64_t.
    const testsupport::Command_Result python = testsupport::run_command(
        "/usr/bin/python3 -c \"import struct\n"
        "h = 0xaf63bd4c8601b7df ^ 4\n"
        "for b in struct.pack('<10d', 1, 0.5, 0, 1, 0, 0, 0.25, 1, 0.5, 0.75):\n"
        "    h = ((h * 0x100000001b3) % 2**64) ^ b\n"
        "print(h)\"");
    ASSERT_EQ(python.status, 0) << python.output;
    Color_Gradient g = two_keys(0.75);
    g.color_space = Color_Space::OKLab;
    EXPECT_EQ(std::to_string(gradient_hash(g)) + "\n", python.output);
}

TEST_F(Texture_Cache_Rows, The513thGradientTakesTheLeastRecentlyUsedRow) {
    std::vector<Color_Gradient> many;
    // Positions i / 1024 differ for all 513 gradients, so each hashes differently.
    for (int i = 0; i < TEXTURE_SIZE + 1; ++i) many.push_back(two_keys(i / 1024.0));
    // Unused slots have last_use 0 and the scan keeps the lowest index among the oldest, so rows
    // fill 0, 1, 2 and on in order.
    for (int i = 0; i < TEXTURE_SIZE; ++i) EXPECT_EQ(row_of(many[size_t(i)]), i);
    // Every slot now carries this frame, a tie, and the strict comparison in the scan leaves row
    // 0.
    EXPECT_EQ(row_of(many.back()), 0) << "all used in this frame: the lowest index";

    h.begin_frame({});
    h.end_frame();
    h.begin_frame({});
    EXPECT_EQ(row_of(many.back()), 0);  // hits, now the newest
    EXPECT_EQ(row_of(many[1]), 1);
    EXPECT_EQ(uploads, TEXTURE_SIZE + 1);
    // many[0] was evicted by the 513th; rows 0 and 1 now carry the new frame and rows 2 to 511 the
    // old one, so the scan picks 2.
    EXPECT_EQ(row_of(many[0]), 2) << "rows 0 and 1 were used in this frame";
    h.end_frame();
}

// The real back end: a row read back from the texture is the samples times 255.
class Texture_Cache_Gl : public testsupport::Gl_Test {
protected:
    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // The base class may skip the test; nothing else is set up then.
        if (IsSkipped() || HasFatalFailure()) return;
        window = SDL_CreateWindow("gradient texture test", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        harness = std::make_unique<tessel_harness::Harness>();
        // The harness's renderer is shut down and started again on the GL back end in the hidden
        // window, so the cache's texture is a real GL texture.
        tessel_renderer::fini(&harness->ctx()->renderer);
        const tessel_renderer::Backend* tables[] = {&tessel_renderer_gl::gl_backend};
        tessel_renderer::Backend_Options options{.window = window, .backend = "gl"};
        ASSERT_TRUE(tessel_renderer::init(&harness->ctx()->renderer, options, tables));
    }
    void TearDown() override {
        // The harness, and with it the renderer and its GL objects, goes before the window they
        // were made on.
        harness.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<tessel_harness::Harness> harness;
};

TEST_F(Texture_Cache_Gl, ARowReadBackEqualsTheSamplesTimes255) {
    tessel::Context* ctx = harness->ctx();
    const Color_Gradient a = two_keys(), b = {Color_Space::HSV, {{{0, 1, 0.2, 1}, 0.3}, {{0.9, 0, 1, 0.1}, 0.8}}};
    tessel_renderer::Texture* texture = nullptr;
    // Filling a first puts b in row 1, so the row offset into the read-back bytes is checked too.
    update_texture(ctx, a, &texture);
    const int32_t row = update_texture(ctx, b, &texture);
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> pixels(size_t(TEXTURE_SIZE) * TEXTURE_SIZE * 4);
    glFinish();
    const tessel_renderer::Renderer& r = ctx->renderer;
    // Reads level 0 of the whole 512 x 512 texture as RGBA bytes: 4 per pixel, 2048 per row.
    glGetTextureImage(uint32_t(r.backend->texture_handle(r.ctx, texture)), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      GLsizei(pixels.size()), pixels.data());
    std::vector<color_gradient::RGBA> samples(TEXTURE_SIZE);
    color_gradient::fill_samples(b, samples);
    int wrong = 0;
    // Byte c of sample i in row r sits at (r * 512 + i) * 4 + c, and the expected byte truncates
    // sample * 255; mismatches are counted so a bad row fails once.
    for (size_t i = 0; i < samples.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            wrong += pixels[(size_t(row) * TEXTURE_SIZE + i) * 4 + c] != uint8_t(samples[i][c] * 255);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tessel_color_gradient
