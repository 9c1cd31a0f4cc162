// The bloom pyramid on small images.

#include "fumorant2/simulator/bloom.h"

#include <gtest/gtest.h>

#include "gl_hook.h"
#include "image_pass_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

class Bloom : public Image_Pass_Test {};

TEST_F(Bloom, LevelsHalveDownToFourTexels) {
    set_render_size(100, 60);
    const std::array<uint32_t, 3> sizes[6] = {{50, 30, 0}, {25, 15, 0}, {12, 7, 0}, {6, 4, 0}, {4, 4, 0}, {4, 4, 0}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(size_of(ctx, bloom_level(k)), sizes[k]) << k;
}

// The first level takes the pixels that checkerboard rendering marched this frame: those
// with x + y + oddness even. A uniform image stays uniform down the whole pyramid, the
// coarse levels included, whose blocks reach past their smaller source.
TEST_F(Bloom, FirstLevelTakesThisFramesCheckerboardPixels) {
    set_render_size(100, 60);
    ctx.sim_ctx.bloom_intensity = 1;
    std::vector<Rgba> source(100 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) source[size_t(y * 100 + x)] = (x + y) % 2 == 0 ? Rgba{1, 2, 3, 1} : Rgba{0, 0, 0, 0};
    put(N::Render, 1, source);
    for (int64_t oddness : {0, 1}) {
        ctx.sim_ctx.frame_oddness = oddness;
        do_bloom(ctx, N::Render, 1);
        const Rgba expected = oddness == 0 ? Rgba{1, 2, 3, 1} : Rgba{0, 0, 0, 0};
        for (int k = 0; k < 6; ++k)
            for (const Rgba& texel : get(bloom_level(k), 0))
                for (size_t c = 0; c < 4; ++c) ASSERT_NEAR(texel[c], expected[c], 1e-5f) << "level " << k << " oddness " << oddness;
    }
}

TEST_F(Bloom, NoIntensityDispatchesNothing) {
    set_render_size(16, 16);
    fill(bloom_level(0), 0, {0.5f, 0.5f, 0.5f, 0.5f});
    ctx.sim_ctx.bloom_intensity = 0;
    Gl_Hook<&epoxy_glDispatchCompute> dispatches;
    do_bloom(ctx, N::Render, 1);
    EXPECT_EQ(dispatches.count(), 0);
    EXPECT_EQ(get(bloom_level(0), 0)[0], (Rgba{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace fumorant_simulator
