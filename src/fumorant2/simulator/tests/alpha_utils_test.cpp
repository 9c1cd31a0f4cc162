// The capture image filters on small images.

#include "fumorant2/simulator/alpha_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/simulator/dispatch.h"
#include "image_pass_fixture.h"
#include "postprocess_reference.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

class Alpha_Utils : public Image_Pass_Test {
protected:
    void SetUp() override {
        Image_Pass_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        set_render_size(4, 4);
    }
    // Render at offset 0 into offset 1, 4 x 4.
    static constexpr Image_Filter_Pass pass = {N::Render, 0, 1, {4, 4}};
};

void expect_near(const Rgba& got, const Rgba& want, const char* what) {
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1e-3f) << what << " channel " << c;
}

TEST_F(Alpha_Utils, UnmultiplyMatchesTheReference) {
    struct Case {
        const char* what;
        Rgba pixel;
        bool gamma;
        Emissive_Alpha_Mode mode;
        Rgba expected;
    } cases[] = {
        {"no coverage is black", {0.3f, 0.2f, 0.1f, 0}, false, Emissive_Alpha_Mode::None, {0, 0, 0, 0}},
        {"emission becomes alpha", {0.3f, 0.2f, 0.1f, 0}, false, Emissive_Alpha_Mode::Black_To_Alpha,
         {1, 0.667f, 0.333f, 0.3f}},
        {"luminance becomes alpha", {0.3f, 0.2f, 0.1f, 0.05f}, false, Emissive_Alpha_Mode::Luminance, {}},
        {"straight colour", {0.2f, 0.1f, 0.05f, 0.5f}, false, Emissive_Alpha_Mode::None, {0.4f, 0.2f, 0.1f, 0.5f}},
        {"gamma first", {0.2f, 0.1f, 0.05f, 0.5f}, true, Emissive_Alpha_Mode::Black_To_Alpha, {}},
    };
    for (const Case& c : cases) {
        fill(N::Render, 0, c.pixel);
        do_unmultiply_alpha(ctx, pass, c.gamma, c.mode);
        const Rgba got = get(N::Render, 1)[5];
        const Rgba reference = reference::unmultiply_alpha(c.pixel, c.gamma, c.mode);
        expect_near(got, reference, c.what);
        if (c.expected != Rgba{}) expect_near(got, c.expected, c.what);
    }
}

TEST_F(Alpha_Utils, DefringeTouchesOnlyNearlyTransparentPixels) {
    const float least = 1.0f / 65536;
    // A covered red pixel at (1, 1) beside a faint, dark-fringed one at (2, 1).
    std::vector<Rgba> image(16, Rgba{0, 0, 0, 0});
    image[5] = {1, 0, 0, 1};
    image[6] = {0.01f, 0.01f, 0.01f, least / 2};
    image[10] = {0.5f, 0.5f, 0.5f, least};       // at the threshold: kept
    image[15] = {0.5f, 0.5f, 0.5f, 1.0e-9f};     // no coverage at all: cleared
    put(N::Render, 0, image);
    do_defringe(ctx, pass);
    const std::vector<Rgba> out = get(N::Render, 1);
    EXPECT_EQ(out[5], image[5]);
    EXPECT_EQ(out[10], image[10]);
    EXPECT_EQ(out[15], (Rgba{0, 0, 0, 0}));
    // The fringe takes the alpha-weighted neighbourhood colour, the red of (1, 1) almost
    // alone, and keeps its alpha.
    EXPECT_NEAR(out[6][0], 1.0f, 1e-3f);
    EXPECT_NEAR(out[6][1], 0.0f, 1e-3f);
    EXPECT_EQ(out[6][3], image[6][3]);
}

TEST_F(Alpha_Utils, SolidifyMirrorsAtTheBorder) {
    // Only (1, 0) has colour; the transparent (0, 0) has no left neighbour and reads x = 1
    // in its place, so half its mean comes from (1, 0).
    std::vector<Rgba> image(16, Rgba{0, 0, 0, 0});
    image[1] = {0.8f, 0.4f, 0.2f, 1};
    put(N::Render, 0, image);
    do_solidify(ctx, pass);
    const std::vector<Rgba> out = get(N::Render, 1);
    expect_near(out[0], {0.4f, 0.2f, 0.1f, 0}, "left border");
    expect_near(out[2], {0.2f, 0.1f, 0.05f, 0}, "inside");
    EXPECT_EQ(out[1], image[1]);
}

TEST_F(Alpha_Utils, AlphaOnlyAndGammaCompression) {
    fill(N::Render, 0, {0.25f, 0.5f, 1, 0.3f});
    do_alpha_only(ctx, pass, 1);
    expect_near(get(N::Render, 1)[0], {0.7f, 0.7f, 0.7f, 1}, "inverted alpha");
    do_alpha_only(ctx, pass, 0);
    expect_near(get(N::Render, 1)[0], {0.3f, 0.3f, 0.3f, 1}, "alpha");
    do_gamma_compress(ctx, pass);
    expect_near(get(N::Render, 1)[0], {std::pow(0.25f, 1 / 2.2f), std::pow(0.5f, 1 / 2.2f), 1, 0.3f}, "gamma");
}

TEST_F(Alpha_Utils, BorderExpansionStaysFinite) {
    // An empty image: no coverage anywhere in any window.
    fill(N::Render, 0, {0, 0, 0, 0});
    do_expand_borders(ctx, pass, 1);
    for (const Rgba& texel : get(N::Render, 1)) EXPECT_EQ(texel, (Rgba{0, 0, 0, 0}));
    do_expand_borders2(ctx, pass, 1);
    for (const Rgba& texel : get(N::Render, 1)) expect_near(texel, {0.5f, 0.5f, 0.5f, 1}, "zero vectors");
    // One covered vector pointing along +x spreads into its empty neighbours.
    std::vector<Rgba> image(16, Rgba{0, 0, 0, 0});
    image[5] = {1, 0.5f, 0.5f, 1};
    put(N::Render, 0, image);
    do_expand_borders(ctx, pass, 0.4f);
    const std::vector<Rgba> out = get(N::Render, 1);
    for (const Rgba& texel : out)
        for (float v : texel) ASSERT_TRUE(std::isfinite(v));
    // (2, 2) sees it once among nine texels.
    EXPECT_NEAR(out[10][0], 1.0f, 1e-3f);
    EXPECT_NEAR(out[10][1], 0.5f, 1e-3f);
    EXPECT_NEAR(out[10][3], std::pow(1.0f / 9, 0.25f), 1e-3f);
}

TEST_F(Alpha_Utils, CaptureWritesItsFlipbookCellUpsideDown) {
    // A 2 x 2 sprite into cell 3 of a 4 x 4 atlas of 2 x 2 cells: column 1, row 1.
    put(N::Render, 0, {{1, 0, 0, 1}, {2, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 0, 1}, {4, 0, 0, 1}, {0, 0, 0, 0},
                       {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                       {0, 0, 0, 0}, {0, 0, 0, 0}});
    fill(N::Render, 1, {9, 9, 9, 9});
    texture_bind_texture(ctx, N::Render, 0, 0);
    texture_bind_texture(ctx, N::Render, 1, 1);
    texture_bind_image(ctx, N::Render, 0, 1);
    const Program_Type p = Program_Type::Capture;
    set_uniform_i32x2(ctx, p, "sprite_size", {2, 2});
    set_uniform_i32x2(ctx, p, "flipbook_size", {4, 4});
    set_uniform_i32(ctx, p, "flipbook_index", 3);
    set_uniform_f32(ctx, p, "flipbook_weight", 1);
    execute_compute(ctx, p, {2, 2, 1}, true);
    const std::vector<Rgba> atlas = get(N::Render, 1);
    EXPECT_EQ(atlas[2 * 4 + 2][0], 3.0f);  // sprite row 1 lands on atlas row 2
    EXPECT_EQ(atlas[2 * 4 + 3][0], 4.0f);
    EXPECT_EQ(atlas[3 * 4 + 2][0], 1.0f);
    EXPECT_EQ(atlas[3 * 4 + 3][0], 2.0f);
    EXPECT_EQ(atlas[0][0], 9.0f);  // other cells untouched
}

}  // namespace
}  // namespace fumorant_simulator
