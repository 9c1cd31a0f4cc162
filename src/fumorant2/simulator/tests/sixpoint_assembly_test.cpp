// Packing the six lighting directions: the directions themselves, the tone controls of
// the six-point images against a CPU reference, and the normal map.

#include "fumorant2/simulator/render_sixpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/texture_access.h"
#include "gl_fixture.h"
#include "image_readback.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;

// Evaluates a polynomial whose coefficients come in ascending powers, c0 + c1·v + c2·v² and so on,
// by keeping a running power of v; for example poly(2, {1, 3}) gives 1 + 3·2 = 7, and an empty
// list gives 0.
double poly(double v, std::initializer_list<double> c) {
    double sum = 0, power = 1;
    for (double k : c) {
        sum += k * power;
        power *= v;
    }
    return sum;
}

// CPU reference for the whites and blacks controls: the whites step gives r, then the blacks step
// scales r by the ratio that the blacks curve applies to v. Each curve has an upward offset p,
// capped at 1 - v, and a downward offset n, floored at -v; so at whites 1 the value stays at or
// below 1, and at whites -1 it stays at or above 0.
double whites_blacks(double v, double whites, double blacks) {
    double p = std::min(poly(v, {0, 5.336778471840789E-03, 6.664243592410049E-01, 3.023761372137289E+00,
                                 -6.994413182098681E+00, 3.293987131616894E+00}),
                        1 - v);
    double n = std::max(poly(v, {0, -1.881032803339283E-01, 2.812945435181010E+00, -1.495096839176419E+01,
                                 3.349416467551858E+01, -3.433024909629221E+01, 1.314308200442166E+01}),
                        -v);
    const double r = whites >= 0 ? p * whites + v : v - n * whites;
    // The blacks step divides by v, so a zero input returns 0 here and an empty pixel stays black
    // under every setting.
    if (v == 0) return 0;
    p = std::min(poly(v, {0, 8.376727344831676E-01, -3.418495999327269E+00, 8.078054837335609E+00,
                          -1.209938703324099E+01, 9.520315785756406E+00, -2.919340722745241E+00}),
                 1 - v);
    // Below 0.23 the blacks curve drops straight to the floor -v; the max on the next line keeps
    // the polynomial branch above -v as well.
    n = v <= 0.23 ? -v
                  : poly(v, {5.088652898054800E-01, -9.767371127415029E+00, 4.910705739925203E+01,
                             -1.212150899746360E+02, 1.606205314047741E+02, -1.085660871669277E+02,
                             2.931582214601388E+01});
    n = std::max(n, -v);
    // With blacks 0 this gives r·v/v = r, so the case with whites and blacks both 0 returns v
    // unchanged.
    return blacks >= 0 ? r * (p * blacks + v) / v : r * (v - n * blacks) / v;
}

// CPU reference for exposure and gamma. Exposure maps linearly onto amt (0 gives 0.009, 1 gives
// 0.98, -0.5 gives -0.4765). A negative amt takes the darkening branch, capped at 1; otherwise v
// is lifted towards 1 by amt and the remaining gap is divided by blend. At v 0 both branches give
// 0: with amt 0.009, r = 0.009, blend = 0.991 and 1 - 0.991/0.991 = 0.
double exposure(double v, double exposure, double gamma) {
    const double amt = 0.009 + (0.98 - 0.009) * exposure;
    double r;
    if (amt < 0) {
        r = std::min(v * (amt + 1) / (1 - 0.9 * (-amt * v)), 1.0);
    } else {
        r = v + (1 - v) * amt;
        const double blend = 1 + (std::pow(std::max(v, 0.0), 1 / 0.7) - 1) * amt;
        r = std::max(1 - (1 - r) / blend, 0.0);
    }
    // t equals 1 - gamma. From 1 upwards it is remapped through the log ratio: gamma 0 gives t 1
    // and then log(0.5)/log(0.5) = 1, and gamma -0.6 gives t 1.6 and then about 2.5. The clamp
    // keeps the power between 0.001 and 10.
    double t = 2 * (1 - (gamma + 1) / 2);
    if (t >= 1) t = std::log(0.5) / std::log(0.5 * (1 - (t - 1)) + 0.9332 * (t - 1));
    return std::pow(r, std::clamp(t, 0.001, 10.0));
}

// Indices 1 to 6 run up, left, right, down, forward, back. The world table uses the fixed axes.
// The camera table follows cam_u, -cam_r, cam_r, -cam_u, cam_f and -cam_f, and comes out at unit
// length although cam_f and cam_r have lengths 2 and 3. A true third argument gives the normal
// table.
TEST(Sixpoint_Directions, FollowTheCameraOrTheWorld) {
    Uniforms_Raymarch r;
    r.cam_f = {0, 2, 0};
    r.cam_r = {0, 0, 3};  // a camera rolled on its side
    r.cam_u = {-1, 0, 0};
    using D = std::array<float, 3>;
    const std::array<D, 6> world = {D{0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    const std::array<D, 6> camera = {D{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const std::array<D, 6> normal = {D{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(sixpoint_direction(r, i, false, true), world[size_t(i - 1)]) << i;
        EXPECT_EQ(sixpoint_direction(r, i, false, false), camera[size_t(i - 1)]) << i;
        EXPECT_EQ(sixpoint_direction(r, i, true, true), normal[size_t(i - 1)]) << i;
    }
}

// Fixture with two parts: directions writes handles 1 to 6 of the 4 × 1 light-direction chain, and
// assemble reads them through texture units 0 to 5 and writes handle 0 as the image that is read
// back.
class Sixpoint_Assembly : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // When the base fixture skipped or failed, there is no GL context to build programs on.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(make_table_chains(ctx));
        ASSERT_TRUE(build_only(ctx, {P::Assemble_SixPoints, P::Assemble_Normal}));
        texture_change_size(ctx, N::Render_Flipbook_Lightdir, 4, 1, 0);
    }
    void TearDown() override {
        delete_table_chains(ctx);
        release_programs(ctx);
    }
    Texture_Swap_Chain& target() { return ctx.textures[size_t(N::Render_Flipbook_Lightdir)]; }
    // Handles 1 to 6 hold one red value per pixel.
    void directions(const std::array<std::array<float, 4>, 6>& red) {
        for (size_t h = 0; h < 6; ++h) {
            std::vector<Rgba> row;
            for (float v : red[h]) row.push_back({v, 0, 0, 1});
            glTextureSubImage2D(GLuint(chain_handle(target(), int64_t(h + 1))), 0, 0, 0, 4, 1, GL_RGBA, GL_FLOAT,
                                row.data());
        }
    }
    std::vector<Rgba> assemble(P p) {
        // Unit u gets handle u + 1, so the shader's six inputs are the six directions, in order,
        // and handle 0 stays free for the output.
        for (uint32_t unit = 0; unit < 6; ++unit) texture_chain_bind_texture(target(), unit, unit + 1);
        texture_chain_bind_image(target(), 0, 0);
        // The 4 × 1 × 1 dispatch matches the 4 × 1 image.
        execute_compute(ctx, p, {4, 1, 1}, true);
        return read_image(target(), 0);
    }

    Context ctx;
};

TEST_F(Sixpoint_Assembly, ToneControlsMatchTheReference) {
    struct Case {
        float whites, blacks, exposure, gamma;
    } cases[] = {{0, 0, 0, 0}, {0.5f, 0.3f, 0.4f, 0.2f}, {-0.7f, -0.4f, 0.9f, -0.6f}, {1, -1, -0.5f, 0.8f}};
    const std::array<float, 4> inputs = {0, 0.1f, 0.5f, 0.9f};  // 0: an empty pixel on black
    directions({inputs, inputs, inputs, inputs, inputs, inputs});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.whites << " " << c.blacks << " " << c.exposure << " " << c.gamma);
        set_uniform_f32(ctx, P::Assemble_SixPoints, "six_points_whites", c.whites);
        set_uniform_f32(ctx, P::Assemble_SixPoints, "six_points_blacks", c.blacks);
        set_uniform_f32(ctx, P::Assemble_SixPoints, "six_points_exposure", c.exposure);
        set_uniform_f32(ctx, P::Assemble_SixPoints, "six_points_gamma", c.gamma);
        const auto image = assemble(P::Assemble_SixPoints);
        for (size_t x = 0; x < 4; ++x) {
            // The reference applies whites and blacks first and then exposure and gamma, for each
            // of R, G and B alike, because all six directions hold the same input.
            const double want = exposure(whites_blacks(inputs[x], c.whites, c.blacks), c.exposure, c.gamma);
            for (size_t ch = 0; ch < 3; ++ch) {
                // An ASSERT ends the whole test at the first non-finite channel, so no case runs
                // after a NaN.
                ASSERT_TRUE(std::isfinite(image[x][ch]));
                EXPECT_NEAR(image[x][ch], want, 2e-3) << "input " << inputs[x];
            }
            EXPECT_EQ(image[x][3], 1);
        }
    }
}

TEST_F(Sixpoint_Assembly, NormalMapLeansTowardsTheBrighterSide) {
    set_uniform_f32(ctx, P::Assemble_Normal, "normal_intensity", 1);
    set_uniform_bool(ctx, P::Assemble_Normal, "normal_normalize", false);
    // Pixels: no smoke; lit from the right only; from below only; from the back only.
    directions({{{0, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}});
    const auto image = assemble(P::Assemble_Normal);
    EXPECT_EQ(image[0], (Rgba{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(image[1], (Rgba{1.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(image[2], (Rgba{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(image[3], (Rgba{0.5f, 0.5f, 0.5f, 1}));  // the back image does not enter b
    set_uniform_bool(ctx, P::Assemble_Normal, "normal_normalize", true);
    // With normalization on, only the empty pixel is checked; it must still give the flat value.
    EXPECT_EQ(assemble(P::Assemble_Normal)[0], (Rgba{0.5f, 0.5f, 1, 1}));
}

}  // namespace
}  // namespace fumorant_simulator
