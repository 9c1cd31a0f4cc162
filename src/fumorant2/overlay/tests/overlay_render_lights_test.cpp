// The light gizmos as the node-specific pass draws them, read back from the overlay
// passes on a small target: sizes that follow the screen scale, the look-at dashes, the
// spot light's cone, the point light's ground marks and dashed far halves, the ambient
// light's discs; and the orthographic eye point they look from.

#include "fumorant2/overlay/overlay_render_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fumorant2/overlay/ortho_eye_point.h"
#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/renderer/tests/renderer_fixture.h"

namespace overlay {
namespace {

using Picture = std::vector<std::array<double, 4>>;  // premultiplied, 0 to 1, row 0 at the bottom

struct Light_Gizmo : renderer::Renderer_Gl_Test {
    static constexpr int32_t SIZE = 256;
    std::unique_ptr<renderer::Renderer_State> state;
    Context o;
    renderer::Overlay_Drawing table{};

    void SetUp() override {
        renderer::Renderer_Gl_Test::SetUp();
        if (IsSkipped()) return;
        state = renderer::renderer_state_create(SIZE, SIZE);
        ASSERT_EQ(init(o, {SIZE, SIZE}), "");
        table = drawing(o);
        o.mode = Manip_Mode::Hidden;  // the node's own gizmo alone
    }
    void TearDown() override {
        if (state != nullptr) {
            fini(o);
            renderer::renderer_state_destroy(std::move(state));
        }
        renderer::Renderer_Gl_Test::TearDown();
    }
    Manip& light(Manip_Kind kind, const Vec3& position) {
        set_manip_count(o.specific_manips, 1);
        Manip& m = o.specific_manips[0];
        m = Manip{};
        m.kind = kind;
        m.position = position;
        m.rotation = {0, 0, 0, 1};
        return m;
    }
    // One pass (`sample` 0 to 3), or the frame's average of all four (-1).
    Picture picture(int sample = -1) {
        Picture sum(size_t(SIZE) * SIZE);
        for (int32_t pass = 0; pass < 4; ++pass) {
            if (sample >= 0 && pass != sample) continue;
            renderer::render_overlay(*state, &table, {0, 0, SIZE, SIZE}, pass);
            const std::vector<renderer::Rgba8> pixels = renderer::read_rgba8(*state->overlay_texture);
            const double share = sample >= 0 ? 1.0 : 0.25;
            for (size_t i = 0; i < sum.size(); ++i)
                for (size_t k = 0; k < 4; ++k) sum[i][k] += pixels[i][k] * share / 255;
        }
        return sum;
    }
    double alpha(const Picture& p, int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= SIZE || y >= SIZE ? 0 : p[size_t(y) * SIZE + size_t(x)][3];
    }
    // The pixel of a world point.
    std::array<int32_t, 2> pixel(const Vec3& w) const {
        const auto c = transform_point(o.view_projection, w);
        return {int32_t(std::floor((c[0] / c[3] + 1) / 2 * SIZE)), int32_t(std::floor((c[1] / c[3] + 1) / 2 * SIZE))};
    }
    // The largest alpha within `r` pixels of a world point.
    double alpha_near(const Picture& p, const Vec3& w, int32_t r = 1) const {
        const auto [x, y] = pixel(w);
        double a = 0;
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) a = std::max(a, alpha(p, x + dx, y + dy));
        return a;
    }
    // The lit pixels' extent: min x, min y, max x, max y.
    std::array<int32_t, 4> extent(const Picture& p) const {
        std::array<int32_t, 4> box{SIZE, SIZE, -1, -1};
        for (int32_t y = 0; y < SIZE; ++y)
            for (int32_t x = 0; x < SIZE; ++x)
                if (alpha(p, x, y) > 0.1) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                                                 std::max(box[3], y)};
        return box;
    }
};

// From -y towards +y: world x to the right, z up.
void look_along_y(Context& o, const Vec3& eye) { look_from(o, eye, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1); }
// From above, down -z: world x to the right, y up.
void look_down(Context& o, const Vec3& eye) { look_from(o, eye, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1); }

TEST_F(Light_Gizmo, TheDirectionalLightFollowsTheScreenScaleAndDashesItsLookAtLineWhenSelected) {
    // Orthographic, so that the picture is the world's to scale.
    look_at_origin(o, {0, -30, 40}, 1);
    o.orthographic = true;
    o.orthographic_width = 100;
    o.view_projection = {0.1, 0, 0, 0, 0, 0.08, 0.0006, 0, 0, 0.06, -0.0008, 0, 0, 0, 0, 1};  // 10 units to a side
    light(Manip_Kind::Dir_Light, {0, 0, 0});
    const std::array<int32_t, 4> small = extent(picture());
    ASSERT_GE(small[2], small[0]) << "the gizmo shows";
    o.size_factor = 2;
    const std::array<int32_t, 4> big = extent(picture());
    EXPECT_NEAR(double(big[2] - big[0]) / (small[2] - small[0]), 2, 0.15) << "width";
    EXPECT_NEAR(double(big[3] - big[1]) / (small[3] - small[1]), 2, 0.15) << "height";

    // A look-at line across the screen, the gizmo at its left end.
    o.size_factor = 1;
    look_along_y(o, {0, -10, 0});
    Manip& m = light(Manip_Kind::Dir_Light, {-4, 0, 1});
    m.point_b = {4, 0, 1};
    const int32_t row = pixel({0, 0, 1})[1], from = pixel({0, 0, 1})[0], to = pixel({3.8, 0, 1})[0];
    const auto row_runs = [&](const Picture& p, int& lit) {
        int runs = 0;
        lit = 0;
        bool on = false;
        for (int32_t x = from; x <= to; ++x) {
            const bool now = std::max({alpha(p, x, row - 1), alpha(p, x, row), alpha(p, x, row + 1)}) > 0.3;
            lit += now;
            runs += now && !on;
            on = now;
        }
        return runs;
    };
    int lit = 0;
    m.part = 0;
    row_runs(picture(0), lit);
    EXPECT_EQ(lit, 0) << "no look-at line while the light's own dot is active";
    m.part = 1;
    const int runs = row_runs(picture(0), lit);
    // 3.8 units at 10 units are 0.66 NDC: 13 dashes of 1/40 NDC with their gaps.
    EXPECT_NEAR(runs, 13, 2);
    EXPECT_NEAR(double(lit) / (to - from + 1), 0.5, 0.15) << "dashes as long as the gaps";
}

TEST_F(Light_Gizmo, TheSpotConeReachesItsTargetAndOpensAtItsAngle) {
    look_down(o, {0, 0, 10});
    // Lit pixels' distance from the screen centre, farthest first.
    const auto reach = [&] {
        const Picture p = picture();
        double r = 0;
        for (int32_t y = 0; y < SIZE; ++y)
            for (int32_t x = 0; x < SIZE; ++x)
                if (alpha(p, x, y) > 0.1) r = std::max(r, std::hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2));
        return r;
    };
    const auto radius_of = [&](const Vec3& rim) {
        const auto c = transform_point(o.view_projection, rim);
        return c[0] / c[3] / 2 * SIZE;
    };
    Manip& m = light(Manip_Kind::Spot_Light, {0, 0, 0});
    m.values[0] = M_PI / 3;
    m.point_c = {0, 0, -6};  // the cone's axis is the light's -z
    {
        const Mat4 model = spot_light_matrix(m);
        const auto rim = transform_point(model, {0.8, 0, -3});
        EXPECT_NEAR(rim[0], 3.4641, 1e-4);
        EXPECT_NEAR(rim[2], -6, 1e-12);
    }
    EXPECT_NEAR(reach(), radius_of({3.4641, 0, -6}), 1.5) << "the far circle at 6 tan 30°";
    m.point_c = m.position;
    EXPECT_NEAR(reach(), radius_of({10 * std::tan(M_PI / 6), 0, -10}), 1.5) << "a 10-unit cone at a target too close";
}

TEST_F(Light_Gizmo, ThePointLightsGroundMarksLieAtTheGroundHeight) {
    o.ground_offset = {0, 0, -1};
    look_down(o, {0, 0, 2});
    for (const double radius : {0.1, 0.6}) {
        Manip& m = light(Manip_Kind::Point_Light, {0, 0, 1});
        m.size = {radius, radius, radius};
        const Picture p = picture();
        EXPECT_GT(alpha_near(p, {0.2, 0.2, -1}), 0.3) << "on the cross, radius " << radius;
        EXPECT_GT(alpha_near(p, {-0.2, 0.2, -1}), 0.3) << "on the cross, radius " << radius;
        EXPECT_LT(alpha_near(p, {0.3, 0.3, -1}), 0.02) << "past the cross's end, radius " << radius;
    }

    // From the side: a light below the ground draws its line up to the ground.
    look_along_y(o, {0, -10, -1});
    Manip& m = light(Manip_Kind::Point_Light, {0, 0, -3});
    m.size = {0.1, 0.1, 0.1};
    const Picture p = picture();
    const int32_t x = pixel({0, 0, 0})[0];
    const auto column_lit = [&](double z0, double z1) {
        int lit = 0;
        for (int32_t y = pixel({0, 0, z0})[1]; y <= pixel({0, 0, z1})[1]; ++y) lit += alpha(p, x, y) > 0.05;
        return lit;
    };
    EXPECT_GT(column_lit(-2.7, -1.2), 5) << "between the light and the ground";
    EXPECT_EQ(column_lit(-0.8, 0), 0) << "nothing above the ground";
    EXPECT_GT(alpha_near(p, {0.2, 0, -1}), 0.3) << "the cross seen edge-on at the ground's height";
    EXPECT_LT(alpha_near(p, {0.2, 0, -0.8}), 0.02);
}

TEST_F(Light_Gizmo, ThePointLightsFarHalvesAreDashedUnlessTheEyeIsInside) {
    o.ground_offset = {0, 0, -100};  // the ground marks out of sight
    look_at_origin(o, {0, -6, 6}, 1);
    Manip& m = light(Manip_Kind::Point_Light, {0, 0, 0});
    m.size = {1, 1, 1};
    // The level circle: its far side dashed at half alpha, its near side solid.
    const Picture outside = picture();
    EXPECT_LT(alpha_near(outside, {0.866, 0.5, 0}), 0.55);
    EXPECT_GT(alpha_near(outside, {0.866, -0.5, 0}), 0.7);

    look_along_y(o, {0, -3, 0.5});
    m.size = {5, 5, 5};
    const Picture inside = picture();
    for (const double degrees : {-20.0, 20.0}) {
        const double a = degrees * M_PI / 180;
        EXPECT_GT(alpha_near(inside, {5 * std::sin(a), 5 * std::cos(a), 0}), 0.7) << "solid inside, " << degrees;
    }
}

TEST_F(Light_Gizmo, TheAmbientDiscsAreDarkHalfOpaqueOnceAndHaveNoLowerHalves) {
    look_along_y(o, {0, -10, 0});
    Manip& m = light(Manip_Kind::Ambient_Light, {0, 0, 0});
    Picture p = picture();
    const double rho = 0.333 * m.screen_scale;
    const auto at = p[size_t(pixel({0.4 * rho, 0, 0.5 * rho})[1]) * SIZE + size_t(pixel({0.4 * rho, 0, 0.5 * rho})[0])];
    EXPECT_NEAR(at[3], 0.7, 0.02) << "the upright disc's upper half";
    EXPECT_NEAR(at[0], std::pow(0.1, 2.2) * 0.7, 0.006) << "dark grey, premultiplied";
    EXPECT_LT(alpha_near(p, {0.4 * rho, 0, -0.5 * rho}, 0), 0.01) << "no lower half";

    // From above at a slant, a ray through the horizontal disc meets the upright ones too.
    look_at_origin(o, {-6, -8, 6}, 1);
    p = picture();
    const double r = 0.333 * m.screen_scale;
    EXPECT_NEAR(alpha_near(p, {0.15 * r, 0.5 * r, 0}, 0), 0.7, 0.02) << "three discs, one layer";
}

// The viewport redraws only when the key changes: a light's gizmo must change it, also
// with the transform gizmos hidden.
TEST(Overlay_View_Key, FollowsTheNodesOwnGizmos) {
    Context o;
    o.mode = Manip_Mode::Hidden;
    const uint64_t none = view_key(o);
    set_manip_count(o.specific_manips, 1);
    o.specific_manips[0].kind = Manip_Kind::Dir_Light;
    const uint64_t light = view_key(o);
    EXPECT_NE(light, none);
    o.specific_manips[0].part = 1;
    EXPECT_NE(view_key(o), light) << "the look-at line shows";
    o.specific_manips[0].point_b = {1, 0, 0};
    const uint64_t moved = view_key(o);
    EXPECT_EQ(view_key(o), moved);
    o.specific_manips[0].values[0] = 0.5;
    EXPECT_NE(view_key(o), moved);
}

TEST(Ortho_Eye_Point, LiesTheOrthographicWidthFromThePointTowardsTheCameraPlane) {
    Context o;
    look_from(o, {0, -50, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1);
    const Vec3 p{3, 2, -1};
    EXPECT_EQ(ortho_eye_point(o, o.view_projection, p), o.camera_position) << "perspective: the camera";
    o.orthographic = true;
    o.orthographic_width = 7;
    o.ortho_extent = {0.5, 0.5};
    o.view_projection = {1.0 / 3.5, 0, 0, 0, 0, 0, -0.001, 0, 0, 1.0 / 3.5, 0, 0, 0, 0, 0, 1};  // x, z on the screen
    const Vec3 e = ortho_eye_point(o, o.view_projection, p);
    EXPECT_NEAR(length(e - p), 7, 1e-12);
    // The camera plane's point over p: the camera moved by p's offsets across the view.
    const Vec3 q{3, -50, -1};
    EXPECT_NEAR(length(normalise(e - p) - normalise(q - p)), 0, 1e-12);
}

}  // namespace
}  // namespace overlay
