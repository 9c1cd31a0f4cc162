// The point and line force gizmos drawn by the node-specific overlay pass on a small
// target and read back: the falloff sphere's inner disc, dark shell, outline and clear
// outside, its circles' radius and dashes, and the line force's volume, rings and twist
// arrow as its values switch them on and off, its axis, and its push arrow with one end
// behind the eye; the torus force's volume, its arrows by strength, the hovered quarter
// and the push arc's span.

#include "fumorant2/overlay/overlay_render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/overlay/gizmo_placement.h"
#include "fumorant2/overlay/torus_force_placement.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/overlay/tests/specific_pass_fixture.h"

namespace overlay {
namespace {


struct Force_Gizmos : Specific_Pass_Test {
    Manip& force() { return o.specific_manips[0]; }
    using Specific_Pass_Test::at;
    // The pixel under a world point.
    std::array<int32_t, 2> pixel_of(const Vec3& p) const {
        const auto c = transform_point(o.view_projection, p);
        return {int32_t((c[0] / c[3] + 1) / 2 * SIZE), int32_t((c[1] / c[3] + 1) / 2 * SIZE)};
    }
    Pixel at(const Vec3& p) const {
        const auto [x, y] = pixel_of(p);
        return at(x, y);
    }
    // The most opaque pixel within `reach` pixels of a world point.
    double peak_alpha(const Vec3& p, int32_t reach = 1) const {
        const auto [x, y] = pixel_of(p);
        double a = 0;
        for (int32_t j = y - reach; j <= y + reach; ++j)
            for (int32_t i = x - reach; i <= x + reach; ++i) a = std::max(a, at(i, j)[3]);
        return a;
    }
};

// A point force at the origin, as the builder fills one: inner radius r, outer R.
void point_force(Manip& m, double r, double outer) {
    m.kind = Manip_Kind::Point_Force;
    m.position = {0, 0, 0};
    m.size = {r, r, r};
    m.scale = {outer, outer, outer};
}

// The premultiplied pixel of a flat colour at alpha a.
void expect_colour(const Pixel& p, std::array<double, 3> rgb, double a, const char* what) {
    EXPECT_NEAR(p[3], a, 0.01) << what;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(p[k], std::pow(rgb[k], 2.2) * a, 0.01) << what << " [" << k << "]";
}

const std::array<double, 3> FORCE_BLUE = {115 / 255.0, 192 / 255.0, 254 / 255.0};

TEST_F(Force_Gizmos, ThePointForceSphereIsLightInsideDarkInItsShellAndClearBeyond) {
    look_at_origin(o, {0, 0, 10}, 1);
    point_force(force(), 1, 2);
    draw();
    // Off the two circles seen edge-on along the screen's axes.
    expect_colour(at(Vec3{0.45, 0.45, 0}), FORCE_BLUE, 0.1, "inside r");
    expect_colour(at(Vec3{1.06, 1.06, 0}), {0, 0, 0}, 0.4, "between r and R");
    EXPECT_EQ(at(Vec3{1.6, 1.6, 0})[3], 0) << "beyond 1.01 R, inside the proxy cube's outline";

    // The outline: exactly where the outer coverage switches between a pixel's centre and
    // one of its corners, by the camera's rays through them.
    const double t = std::tan(std::numbers::pi / 6);
    const auto covered = [&](double px, double py) {
        const Vec3 d = normalise({(px / SIZE * 2 - 1) * t, (py / SIZE * 2 - 1) * t, -1});
        return length(cross(o.camera_position, d)) < 2 * 1.01;
    };
    const Mat4 pv = jittered_view_projection(o.view_projection, 0, SIZE, SIZE);
    const auto shifted = transform_point(pv, {0, 0, 0}), plain = transform_point(o.view_projection, {0, 0, 0});
    const double dx = (shifted[0] - plain[0]) / plain[3] * SIZE / 2, dy = (shifted[1] - plain[1]) / plain[3] * SIZE / 2;
    int outlined = 0, checked = 0;
    for (const int32_t y : {SIZE / 2 + 5, SIZE / 2 + 13})
        for (int32_t x = 0; x < SIZE; ++x) {
            // Pixel centres and corners as the jittered pass sees them.
            const double cx = x + 0.5 - dx, cy = y + 0.5 - dy;
            const bool centre = covered(cx, cy);
            bool differs = false, close = false;
            for (const double ox : {-0.5, 0.5})
                for (const double oy : {-0.5, 0.5}) differs = differs || covered(cx + ox, cy + oy) != centre;
            for (const double e : {-0.02, 0.02}) close = close || covered(cx + e, cy) != centre || covered(cx, cy + e) != centre;
            if (close) continue;  // on the edge within rounding
            ++checked;
            const bool outline = std::abs(at(x, y)[3] - 0.2) < 0.01;
            EXPECT_EQ(outline, differs) << "pixel " << x << ", " << y;
            outlined += outline;
        }
    EXPECT_GE(outlined, 4);
    EXPECT_GT(checked, 200);
}

TEST_F(Force_Gizmos, AnOrthographicViewShadesThePointForceByItsParallelRays) {
    // Down -z from (0, 0, 10), 20 world units across.
    o.orthographic = true;
    o.camera_position = {0, 0, 10};
    o.camera_forward = {0, 0, -1};
    o.camera_right = {1, 0, 0};
    o.camera_up = {0, 1, 0};
    o.orthographic_width = 10;
    o.ortho_extent = {1, 1};
    o.view_projection = {0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -0.01, 0, 0, 0, 0, 1};
    point_force(force(), 1, 2);
    draw();
    expect_colour(at(Vec3{0.45, 0.45, 0}), FORCE_BLUE, 0.1, "inside r");
    expect_colour(at(Vec3{1.06, 1.06, 0}), {0, 0, 0}, 0.4, "between r and R: each pixel's own ray");
    EXPECT_EQ(at(Vec3{1.6, 1.6, 0})[3], 0) << "beyond R";
}

TEST_F(Force_Gizmos, ThePointForceCirclesFollowTheInnerRadiusAndAreSolidFromInside) {
    look_at_origin(o, {0, 0, 10}, 1);
    // The circle in the XZ plane, edge-on: a line along the screen's x axis out to r.
    const auto reach = [&] {
        draw();
        int32_t last = 0;
        for (int32_t x = SIZE / 2; x < SIZE; ++x)
            for (const int32_t y : {SIZE / 2 - 1, SIZE / 2, SIZE / 2 + 1})
                if (at(x, y)[3] > 0.6) last = x;
        return last;
    };
    point_force(force(), 1, 2);
    const int32_t one = reach();
    EXPECT_NEAR(one, pixel_of({1, 0, 0})[0], 1);
    point_force(force(), 1, 3);
    EXPECT_EQ(reach(), one) << "the outer radius leaves the circles";
    point_force(force(), 1.5, 3);
    EXPECT_NEAR(reach(), pixel_of({1.5, 0, 0})[0], 1) << "the inner radius scales them";

    // Seen face-on from outside, the XY circle lies beyond the silhouette plane: dashed,
    // never opaque. From inside the sphere it is drawn solid.
    const auto ring_alphas = [&](double r, double from, double to) {
        draw();
        double lowest = 1, highest = 0;
        for (double a = from; a <= to; a += 0.05) {
            const double peak = peak_alpha({r * std::cos(a), r * std::sin(a), 0});
            lowest = std::min(lowest, peak);
            highest = std::max(highest, peak);
        }
        return std::array{lowest, highest};
    };
    point_force(force(), 3, 4);
    look_at_origin(o, {0, 0, 20}, 1);
    const auto outside = ring_alphas(3, 0.3, 1.2);
    EXPECT_LT(outside[1], 0.6) << "dashed from outside";
    look_from(o, {2.5, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1);
    const auto inside = ring_alphas(3, -0.15, 0.15);
    EXPECT_GT(inside[0], 0.7) << "solid from inside";
}

// A line force along the world x axis through the origin, as the builder fills one.
void line_force(Manip& m, double length, double r1, double r2, double twist, bool infinite) {
    m.kind = Manip_Kind::Line_Force;
    m.position = {0, 0, 0};
    m.matrix = rotation(std::numbers::pi / 2, {0, 1, 0});  // local z onto x
    m.offset = {1, 0, 0};
    m.size = {r1, r1, r1};
    m.scale = {r2, r2, r2};
    m.values = {twist, 0, 0};
    m.max_magnitude = length;
    m.heatmap = infinite;
}

TEST_F(Force_Gizmos, TheLineForceShowsWhatItsValuesSwitchOn) {
    look_at_origin(o, {0, 0, 8}, 1);
    o.size_factor = 0.5;
    const double s = 8 * 140 / std::sqrt(2.0 * SIZE * SIZE) * 0.5;  // the gizmo unit the pass sets
    const Vec3 in_volume{0.5, 0.25, 0}, on_ring{2, 0.3, 0.5}, on_arc{0, 0.55 * s, 0};

    line_force(force(), 4, 0.5, 1, 1, false);
    draw();
    expect_colour(at(in_volume), FORCE_BLUE, 0.1, "inside the inner cylinder");
    EXPECT_GT(peak_alpha(on_ring), 0.8) << "the ring at the far end";
    EXPECT_GT(peak_alpha(on_arc), 0.8) << "the twist arc";
    EXPECT_GT(peak_alpha({-3.5, 0, 0}), 0.5) << "the axis, out to the view's edge in every pass";

    line_force(force(), 4, 0, 0, 1, false);
    draw();
    EXPECT_EQ(at(in_volume)[3], 0) << "no falloff, no volume";

    line_force(force(), 50, 0.5, 1, 1, true);
    draw();
    EXPECT_LT(peak_alpha(on_ring), 0.2) << "an infinite line has no rings";
    expect_colour(at(in_volume), FORCE_BLUE, 0.1, "but its volume");

    line_force(force(), 4, 0.5, 1, 0, false);
    draw();
    EXPECT_LT(peak_alpha(on_arc), 0.05) << "no twist: no arc";

    // The head stands at the arc's end on +y for a positive twist, on -y for a negative.
    const auto opaque_near = [&](double y) {
        const auto [cx, cy] = pixel_of({0, y * s, 0.603 * s});
        int n = 0;
        for (int32_t j = cy - 4; j <= cy + 4; ++j)
            for (int32_t i = cx - 4; i <= cx + 4; ++i) n += at(i, j)[3] > 0.97;
        return n;
    };
    EXPECT_EQ(opaque_near(0.356) + opaque_near(-0.356), 0) << "no twist: no head";
    line_force(force(), 4, 0.5, 1, 1, false);
    draw();
    const int up = opaque_near(0.356), down = opaque_near(-0.356);
    line_force(force(), 4, 0.5, 1, -1, false);
    draw();
    EXPECT_GT(up, opaque_near(0.356) + 2) << "positive twist: the head on +y";
    EXPECT_GT(opaque_near(-0.356), down + 2) << "negative twist: the head on -y";
}

TEST_F(Force_Gizmos, ThePushArrowKeepsItsWayWhenTheFarEndIsBehindTheEye) {
    // Between the ends, looking back along -x: the start of the segment is in view, its
    // far end behind. The push still points to +x, so no arrow may leave the start.
    look_from(o, {1, 0.8, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1);
    o.size_factor = 0.5;
    const auto opaque_along = [&](const Vec3& from, const Vec3& to) {
        draw();
        int n = 0;
        for (double t = 0.1; t < 1; t += 0.1) n += peak_alpha(from + (to - from) * t) > 0.95;
        return n;
    };
    line_force(force(), 4, 0.5, 1, 0, false);
    draw();
    const double s = force().screen_scale;  // as the pass sized the gizmo
    ASSERT_GT(s, 0);
    // Over the axis (and the volume) alone the line stays below full cover.
    EXPECT_EQ(opaque_along({-2, 0, 0}, {-2 - 2 * s, 0, 0}), 0) << "no shaft out of the start, against the push";
}

// A torus force at the origin around z, ring radius 2, as the builder fills one.
void torus_force(Manip& m, Vec3 values, double inner = 0, double outer = 0) {
    m = Manip{};
    m.kind = Manip_Kind::Torus_Force;
    m.matrix = uniform_scale(1);
    m.size = {inner, inner, inner};
    m.scale = {outer, 2, outer};
    m.values = values;
}

// The most opaque pixel within one pixel of a world point.
Pixel peak(const Force_Gizmos& g, const Vec3& p) {
    const auto [x, y] = g.pixel_of(p);
    Pixel best{};
    for (int32_t j = y - 1; j <= y + 1; ++j)
        for (int32_t i = x - 1; i <= x + 1; ++i)
            if (g.at(i, j)[3] > best[3]) best = g.at(i, j);
    return best;
}

TEST_F(Force_Gizmos, TheTorusForceVolumeIsTwoToriAroundItsRing) {
    look_from(o, {0, 0, 6}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1);
    // Radially out from the ring at 30°, clear of the dashed ring itself.
    const auto out = [](double r) { return Vec3{r * std::cos(0.5236), r * std::sin(0.5236), 0}; };
    torus_force(force(), {0, 0, 0}, 0.3, 0.6);
    draw();
    expect_colour(at(out(2.15)), FORCE_BLUE, 0.1, "inside the inner tube");
    expect_colour(at(out(2.45)), {0, 0, 0}, 0.4, "in the shell");
    EXPECT_EQ(at(out(2.9))[3], 0) << "beyond the outer tube";
    EXPECT_EQ(at(out(1.0))[3], 0) << "inside the ring";
    EXPECT_EQ(at(Vec3{0, 0, 0})[3], 0) << "through the hole";
    torus_force(force(), {0, 0, 0});
    draw();
    EXPECT_EQ(at(out(2.15))[3], 0) << "no falloff, no volume";
}

TEST_F(Force_Gizmos, TheTorusForceVolumeCoversExactlyTheRaysThatMeetTheTorus) {
    // At a slant, so that many rays skim the tube or pass through the hole close to it and
    // the sphere tracing leaves them to the exact solve.
    const Vec3 eye{0, -4.5, 3};
    const Vec3 f = normalise(eye * -1), r = normalise(cross(f, {0, 0, 1})), u = cross(r, f);
    look_from(o, eye, f, r, u, 1);
    torus_force(force(), {0, 0, 0}, 0, 0.5);
    draw();
    const double t = std::tan(std::numbers::pi / 6);
    const Mat4 pv = jittered_view_projection(o.view_projection, 0, SIZE, SIZE);
    const auto shifted = transform_point(pv, {0, 0, 0}), plain = transform_point(o.view_projection, {0, 0, 0});
    const double dx = (shifted[0] - plain[0]) / plain[3] * SIZE / 2, dy = (shifted[1] - plain[1]) / plain[3] * SIZE / 2;
    const auto meets = [&](double px, double py, double tube) {
        const Vec3 d = normalise(f + r * ((px / SIZE * 2 - 1) * t) + u * ((py / SIZE * 2 - 1) * t));
        const double hit = intersect_ray_torus(eye, d, 2, tube);
        return hit > 0 && hit < 1e20;
    };
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < SIZE; ++y)
        for (int32_t x = 0; x < SIZE; ++x) {
            const double cx = x + 0.5 - dx, cy = y + 0.5 - dy;
            // Sphere tracing counts a ray within 0.04 of the surface as a hit, and the
            // outline takes rays half a pixel aside: leave the band around the silhouette
            // out.
            const bool surely_in = meets(cx, cy, 0.45), surely_out = !meets(cx, cy, 0.6);
            if (surely_in == surely_out) continue;
            const double a = at(x, y)[3];
            // The ring runs inside the volume and only adds to it.
            if (surely_in) EXPECT_GE(a, 0.39) << "in the volume at " << x << ", " << y;
            else EXPECT_EQ(a, 0) << "beside the torus at " << x << ", " << y;
            (surely_in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 2000);
}

TEST_F(Force_Gizmos, TheTorusForceTwistArcsShowWhileTheTwistIsNotZeroAndTheHoveredOneIsWhite) {
    // From -y: the cross-section of quarter 0 faces the camera around (2, 0, 0).
    look_from(o, {0, -6, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1);
    o.size_factor = 0.4;
    torus_force(force(), {1, 0, 0});
    draw();
    const double r = 0.525 * force().screen_scale, c = r * std::cos(0.7854);
    const Vec3 on_arc{2 + c, 0, c}, off_arc{2 - c, 0, -c}, mirrored{-2 - c, 0, c};
    EXPECT_GT(peak(*this, on_arc)[3], 0.8) << "twist 1: from 90° down to 0° around the tube";
    EXPECT_LT(peak(*this, off_arc)[3], 0.05);
    EXPECT_NEAR(peak(*this, on_arc)[0], std::pow(FORCE_BLUE[0], 2.2) * peak(*this, on_arc)[3], 0.02) << "blue";

    force().axis_hot[0] = true;
    force().hot_index[0] = 0;
    draw();
    const Pixel hovered = peak(*this, on_arc), other = peak(*this, mirrored);
    EXPECT_GT(hovered[0], 0.8) << "the hovered quarter turns white";
    EXPECT_GT(other[3], 0.8);
    EXPECT_NEAR(other[0], std::pow(FORCE_BLUE[0], 2.2) * other[3], 0.02) << "quarter 2 stays blue";

    torus_force(force(), {0, 1, 1});
    draw();
    EXPECT_LT(peak(*this, on_arc)[3], 0.05) << "no twist, no arc";
}

TEST_F(Force_Gizmos, TheTorusForceRepelSpokesKeepTheStrengthsFraction) {
    look_from(o, {0, -6, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1);
    o.size_factor = 0.8;
    torus_force(force(), {0, 2, 0});
    draw();
    // The spoke of quarter 0 that runs up from the tube's centre (2, 0, 0).
    const double length = 0.375 * force().screen_scale;
    const auto spoke = [&](double t) { return at(Vec3{2, 0, t * length})[3]; };
    const struct {
        double repel;
        double t;
        bool drawn;
    } cases[] = {
        {2, 0.3, true},      {2, 0.9, true},   {1, 0.3, true},     {1, 0.9, false},  // next to the centre
        {-1, 0.15, false},  {-1, 0.9, true},  {0.2, 0.05, true},  {0.2, 0.3, false},
        {0, 0.3, false},    {0, 0.9, false},
    };
    for (const auto& c : cases) {
        torus_force(force(), {0, c.repel, 0});
        draw();
        if (c.drawn) EXPECT_GT(spoke(c.t), 0.5) << "repel " << c.repel << " at " << c.t;
        else EXPECT_LT(spoke(c.t), 0.05) << "repel " << c.repel << " at " << c.t;
    }
}

TEST_F(Force_Gizmos, TheTorusForcePushArcRunsFromZeroToMinusPushQuarters) {
    look_from(o, {0, 0, 6}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1);
    o.size_factor = 0.4;
    const auto ring = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return peak(*this, Vec3{2 * std::cos(a), 2 * std::sin(a), 0})[3];
    };
    const struct {
        double push;
        double degrees;
        bool solid;
    } cases[] = {
        {1, -45, true}, {1, 45, false}, {1, -135, false}, {2, -135, true}, {2, 45, false},
        {-1, 45, true}, {-1, -45, false}, {0, -45, false},
    };
    for (const auto& c : cases) {
        torus_force(force(), {0, 0, c.push});
        draw();
        // The ring alone is dashed at half strength at most.
        if (c.solid) EXPECT_GT(ring(c.degrees), 0.7) << "push " << c.push << " at " << c.degrees;
        else EXPECT_LE(ring(c.degrees), 0.51) << "push " << c.push << " at " << c.degrees;
    }
}

TEST(Torus_Force_Uniforms, HoverMaskPacksTheFlagsAndQuarters) {
    const struct {
        std::array<bool, 3> hot;
        std::array<int64_t, 3> index;
        int32_t mask;
    } cases[] = {
        {{false, false, false}, {0, 0, 0}, 0},
        {{true, false, false}, {3, 0, 0}, 1 + 96},
        {{false, true, false}, {0, 2, 0}, 2 + 8},
        {{false, false, true}, {0, 0, -1}, 16},
        {{false, true, false}, {0, 5, 0}, 2 + 4},  // the quarter's two bits only
        {{true, true, true}, {1, 3, -1}, 1 + 2 + 12 + 16 + 32},
    };
    for (const auto& c : cases) {
        Manip m;
        m.axis_hot = c.hot;
        m.hot_index = c.index;
        EXPECT_EQ(torus_hover_mask(m), c.mask) << c.mask;
    }
}

TEST(Torus_Force_Uniforms, TheHeadsStandWhereTheirArcsEnd) {
    Context camera;
    look_at_origin(camera, {0, 0, 10}, 1);
    Manip m;
    torus_force(m, {1, 1, 0.5});
    m.position = {1, 1, 1};
    m.matrix = rotation(std::numbers::pi / 2, {1, 0, 0});  // the torus axis along -y
    m.screen_scale = 1;
    const Torus_Force_Uniforms u = torus_force_uniforms(m, camera, camera.view_projection);
    const auto origin = [](const Mat4& t) { return Vec3{t[12], t[13], t[14]}; };
    const double a = -0.5 * std::numbers::pi / 2;
    const Vec3 push_end = Vec3{1, 1, 1} + Vec3{2 * std::cos(a), 0, 2 * std::sin(a)};
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(origin(u.M_push)[k], push_end[k], 1e-12) << "push head at -45° " << k;
    EXPECT_NEAR(origin(u.M_repel)[0], 3, 1e-12) << "repel heads on the ring point of quarter 0";
    const Vec3 twist = origin(u.M_twist) - Vec3{3, 1, 1};
    EXPECT_NEAR(length(twist), 0.525, 1e-12) << "the twist head on its arc around the tube";
    const auto local = transform_point(u.torus_M, push_end);
    EXPECT_NEAR(std::hypot(local[0], local[1]), 2, 1e-12) << "world to torus space";
    EXPECT_NEAR(local[2], 0, 1e-12);
    for (size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(u.M[5 * k], -4 * 2) << "the box ignores the turn";
}

TEST(Force_View_Key, AForcesEditedRadiusRedrawsTheOverlay) {
    Context o;
    set_manip_count(o.specific_manips, 1);
    point_force(o.specific_manips[0], 1, 2);
    const uint64_t before = view_key(o);
    o.specific_manips[0].scale = {3, 3, 3};
    EXPECT_NE(view_key(o), before);
}

}  // namespace
}  // namespace overlay
