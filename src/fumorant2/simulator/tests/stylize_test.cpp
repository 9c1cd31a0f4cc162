// The rendering styles on small images.

#include "fumorant2/simulator/stylize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "fumorant2/simulator/dispatch.h"
#include "gl_hook.h"
#include "image_pass_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using S = Rendering_Style;

// Indexing is row-major, 32 texels to a row, so row 15 is the middle row and column 31 its right
// end. Sector 0 is fully on at the right end and off at the left end, the mirrored point. Channel
// 2 is fully on at the top of column 15. The corner texel is zero in all four channels.
TEST(SectorKernel, EachChannelIsOneEighthOfTheDisc) {
    const auto texels = sector_kernel_texels();
    ASSERT_EQ(texels.size(), 32u * 32u);
    auto at = [&](int col, int row, int channel) { return texels[size_t(row * 32 + col)][size_t(channel)]; };
    EXPECT_EQ(at(31, 15, 0), 1.0f);  // sector 0 looks along +x
    EXPECT_EQ(at(0, 15, 0), 0.0f);
    EXPECT_EQ(at(15, 0, 2), 1.0f);   // sector 2 along -y
    for (int c = 0; c < 4; ++c) EXPECT_EQ(at(0, 0, c), 0.0f);  // corners lie outside the disc
    for (int c = 0; c < 4; ++c) {
        const float area = std::accumulate(texels.begin(), texels.end(), 0.0f,
                                           [&](float sum, const Rgba& t) { return sum + t[size_t(c)]; });
        // Each channel's summed weight should be close to one eighth of a radius-16 disc: 3.14159
        // × 256 / 8 ≈ 100.5. The tolerance of 12 allows for the stepped rim of a disc drawn on a
        // 32×32 grid.
        EXPECT_NEAR(area, 3.14159f * 16 * 16 / 8, 12) << c;
    }
}

// Fixture for the styles: a 16×16 render whose Render_Final holds the disc image. Each filter
// parameter of the secondary postprocess gets a nonzero value. The image is kept as the reference
// that outputs are compared against.
class Stylize : public Image_Pass_Test {
protected:
    void SetUp() override {
        Image_Pass_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // 16×16 matches the 256 texels built by disc_image.
        set_render_size(16, 16);
        Uniforms_Postprocess_Secondary& u = ctx.sim_ctx.uniforms_postprocess_secondary;
        u.edge_detect_color = {1, 0, 0};
        u.edge_detect_ramp = 1;
        u.edge_detect_base = 0.5f;
        u.kuwahara_intensity = 1;
        u.chromatic_abb_distort = 0.5f;
        u.chromatic_abb_iterations = 8;
        u.post_proc_extra_AKF_radius = 3;
        u.post_proc_extra_AKF_anisotropy = 0.5f;
        u.post_proc_extra_AKF_sharpness = 0.5f;
        u.post_proc_extra_GAU_sigma = 1;
        u.post_proc_extra_LIC_sigma = 2;
        u.post_proc_extra_FXDOG_sigma_m = 2;
        u.post_proc_extra_FXDOG_contrast = 1;
        u.post_proc_extra_FXDOG_luminosity = 0.5f;
        u.post_proc_extra_FDOG_sigma_m = 2;
        u.post_proc_extra_FDOG_phi = 1;
        u.post_proc_extra_P_FXDOG_sigma = 1;
        u.post_proc_extra_P_FXDOG_k = 1.6f;
        u.post_proc_extra_P_FXDOG_p = 20;
        u.post_proc_extra_P_FDOG_sigma_e = 1;
        u.post_proc_extra_P_FDOG_sigma_r = 1.6f;
        u.post_proc_extra_P_FDOG_tau = 0.99f;
        image = disc_image();
        put(N::Render_Final, 1, image);
    }
    // A bright disc on a dark, transparent ground: edges in every direction.
    static std::vector<Rgba> disc_image() {
        std::vector<Rgba> texels(256);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // A texel is inside when its squared distance from (8, 7) is below 20, a radius
                // just under 4.5. For example, (12, 7) gives 16 and is inside, while (13, 7) gives
                // 25 and is outside.
                const bool inside = (x - 8) * (x - 8) + (y - 7) * (y - 7) < 20;
                // Inside texels are opaque and outside texels have alpha 0, so alpha changes at
                // the rim as well as colour.
                texels[size_t(y * 16 + x)] = inside ? Rgba{0.9f, 0.6f, 0.3f, 1} : Rgba{0.05f, 0.1f, 0.2f, 0};
            }
        return texels;
    }
    // Selects the style and uploads the original image again, so that repeated calls in one test
    // always start from the same input rather than from an earlier result. The result is read from
    // Render_Final, the same texture that is passed in as the input.
    std::vector<Rgba> styled(S style) {
        ctx.sim_ctx.uniforms_postprocess_secondary.rendering_style = int32_t(style);
        put(N::Render_Final, 1, image);
        do_raymarch_postprocess_extra(ctx, N::Render_Final, N::Render_Extra);
        return get(N::Render_Final, 1);
    }
    std::vector<Rgba> image;
};

// Styles 0, 1 and 10 must issue no compute dispatch and must leave Render_Final equal to the
// image. The hook is declared inside the loop, so each count covers one style only.
TEST_F(Stylize, PlainStylesRunNothing) {
    for (int32_t style : {0, 1, 10}) {
        ctx.sim_ctx.uniforms_postprocess_secondary.rendering_style = style;
        Gl_Hook<&epoxy_glDispatchCompute> dispatches;
        do_raymarch_postprocess_extra(ctx, N::Render_Final, N::Render_Extra);
        EXPECT_EQ(dispatches.count(), 0) << style;
        EXPECT_EQ(get(N::Render_Final, 1), image) << style;
    }
}

// Each filter style must give only finite values, and its output must differ from the disc image.
// ASSERT stops at the first NaN or infinity.
TEST_F(Stylize, EveryFilterChainGivesAFiniteChangedImage) {
    for (S style : {S::Edge_detect_filter, S::Chromatic_abberation, S::Kuwahara, S::Anisotropic_Kuwahara,
                    S::Colored_thin_strokes, S::Thick_strokes, S::High_contrast_strokes, S::Colored_thick_strokes}) {
        SCOPED_TRACE(binser::enum_name(style));
        const std::vector<Rgba> out = styled(style);
        for (const Rgba& texel : out)
            for (float v : texel) ASSERT_TRUE(std::isfinite(v));
        EXPECT_NE(out, image);
    }
}

// Values a user can reach that divide by zero or overflow inside the filters.
TEST_F(Stylize, DegenerateSettingsStayFinite) {
    // The cases change the shared uniforms and never restore them. Each later case therefore runs
    // with every earlier change still applied, for example full anisotropy together with full
    // sharpness.
    struct Case {
        const char* what;
        S style;
        void (*set)(Uniforms_Postprocess_Secondary&);
    } cases[] = {
        {"no chromatic samples", S::Chromatic_abberation, [](Uniforms_Postprocess_Secondary& u) { u.chromatic_abb_iterations = 0; }},
        {"one chromatic sample", S::Chromatic_abberation, [](Uniforms_Postprocess_Secondary& u) { u.chromatic_abb_iterations = 1; }},
        {"full anisotropy", S::Anisotropic_Kuwahara, [](Uniforms_Postprocess_Secondary& u) { u.post_proc_extra_AKF_anisotropy = 1; }},
        {"full sharpness", S::Anisotropic_Kuwahara, [](Uniforms_Postprocess_Secondary& u) { u.post_proc_extra_AKF_sharpness = 1; }},
        {"no tensor smoothing", S::Colored_thin_strokes, [](Uniforms_Postprocess_Secondary& u) { u.post_proc_extra_GAU_sigma = 0; }},
        {"steep XDoG threshold", S::Thick_strokes, [](Uniforms_Postprocess_Secondary& u) { u.post_proc_extra_FXDOG_contrast = 1.0e4f; }},
        {"Frei-Chen on black", S::Edge_detect_filter, [](Uniforms_Postprocess_Secondary& u) { u.edge_detect_style = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(ctx.sim_ctx.uniforms_postprocess_secondary);
        for (const Rgba& texel : styled(c.style))
            for (float v : texel) ASSERT_TRUE(std::isfinite(v));
    }
}

// With sigma 0, both the horizontal and the vertical Gaussian pass must copy Render_Final into
// Render_Extra unchanged. Render_Final is bound as texture unit 0 and Render_Extra as image 0.
TEST_F(Stylize, GaussianOfZeroWidthIsTheIdentity) {
    for (Program_Type p : {Program_Type::Raytrace_Postprocess_Filter_GAU_H, Program_Type::Raytrace_Postprocess_Filter_GAU_V}) {
        texture_bind_texture(ctx, N::Render_Final, 0, 1);
        texture_bind_image(ctx, N::Render_Extra, 0, 0);
        set_uniform_f32(ctx, p, "sigma", 0);
        set_uniform_bool(ctx, p, "force_alpha_one", false);
        execute_compute(ctx, p, {16, 16, 1}, true);
        EXPECT_EQ(get(N::Render_Extra, 0), image) << binser::enum_name(p);
    }
}

// The first Anisotropic Kuwahara run at a given sharpness makes two more dispatches than a second
// run at the same sharpness. Changing the sharpness to 0.75 brings the count back to the first
// run's count.
TEST_F(Stylize, KernelIsBlurredOncePerSharpness) {
    auto dispatches_of_style_5 = [&] {
        Gl_Hook<&epoxy_glDispatchCompute> dispatches;
        styled(S::Anisotropic_Kuwahara);
        return dispatches.count();
    };
    const int first = dispatches_of_style_5();
    EXPECT_EQ(dispatches_of_style_5(), first - 2);
    ctx.sim_ctx.uniforms_postprocess_secondary.post_proc_extra_AKF_sharpness = 0.75f;
    EXPECT_EQ(dispatches_of_style_5(), first);
}

// A radius of 0.25 must give the same output as a radius of 1. A radius of 2 must give a different
// output, so that the comparison can detect a change.
TEST_F(Stylize, KuwaharaRadiusBelowOneUsesTwoByTwoQuadrants) {
    Uniforms_Postprocess_Secondary& u = ctx.sim_ctx.uniforms_postprocess_secondary;
    u.post_proc_extra_AKF_radius = 1;
    const std::vector<Rgba> one = styled(S::Kuwahara);
    u.post_proc_extra_AKF_radius = 0.25f;
    EXPECT_EQ(styled(S::Kuwahara), one);
    u.post_proc_extra_AKF_radius = 2;
    EXPECT_NE(styled(S::Kuwahara), one);
}

}  // namespace
}  // namespace fumorant_simulator
