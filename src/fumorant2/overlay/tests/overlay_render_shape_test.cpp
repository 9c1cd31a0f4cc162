// The emission shape gizmo as the node-specific pass draws it on a small target, read
// back: the sphere's one-pixel outline exactly where the view rays through a pixel start
// or stop meeting it, its rings dashed only well behind its front, the box's bands, and
// which primitives draw lines, silhouettes or nothing at all.

#include "fumorant2/overlay/overlay_render_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "fumorant2/overlay/overlay_render.h"
#include "fumorant2/overlay/tests/overlay_camera.h"
#include "fumorant2/overlay/tests/specific_pass_fixture.h"

namespace overlay {
namespace {

using Screen = std::array<double, 2>;  // pixels from the bottom left corner

const std::array<double, 3> COL_SHAPE = {89 / 255.0, 255 / 255.0, 200 / 255.0};

struct Shape_Gizmo : Specific_Pass_Test {
    void SetUp() override {
        Specific_Pass_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        o.mode = Manip_Mode::Hidden;
    }
    // The record as the builder fills it for a shape at the origin, unturned.
    Manip& shape(int64_t primitive, const Vec3& extents, double bevel = 0) {
        Manip& m = o.specific_manips[0];
        m = Manip{};
        m.kind = Manip_Kind::Shape;
        m.matrix = quaternion_matrix({0, 0, 0, 1});
        m.size = extents;
        m.scale = {bevel, bevel, bevel};
        m.display_mode = primitive;
        return m;
    }
    Pixel at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= SIZE || y >= SIZE) return {};
        return picture[size_t(y) * SIZE + size_t(x)];
    }
    // Where a world point lands in the first pass, whose view is shifted by a sub-pixel.
    Screen screen(const Vec3& p) const {
        const auto c = transform_point(o.view_projection, p);
        return {(c[0] / c[3] + 1) / 2 * SIZE - 0.125, (c[1] / c[3] + 1) / 2 * SIZE - 0.375};
    }
    // The unit view ray through a spot of the first pass's screen.
    Vec3 ray(const Screen& s) const {
        const double t = std::tan(std::numbers::pi / 6);
        const double x = ((s[0] + 0.125) / SIZE * 2 - 1) * t, y = ((s[1] + 0.375) / SIZE * 2 - 1) * t;
        return normalise(o.camera_forward + o.camera_right * x + o.camera_up * y);
    }
    // The most opaque pixel within a pixel of a world point's.
    double peak_alpha(const Vec3& p, int32_t reach = 1) const {
        const Screen s = screen(p);
        const auto x = int32_t(std::floor(s[0])), y = int32_t(std::floor(s[1]));
        double a = 0;
        for (int32_t j = y - reach; j <= y + reach; ++j)
            for (int32_t i = x - reach; i <= x + reach; ++i) a = std::max(a, at(i, j)[3]);
        return a;
    }
    // Whether any of `points` lands within `reach` pixels of pixel (x, y)'s centre.
    bool near(const std::vector<Screen>& points, int32_t x, int32_t y, double reach) const {
        for (const Screen& s : points)
            if (std::hypot(s[0] - (x + 0.5), s[1] - (y + 0.5)) < reach) return true;
        return false;
    }
    // Whether any of `points` lands within 3 pixels of where world point `p` does.
    bool near(const std::vector<Screen>& points, const Vec3& p) const {
        const Screen s = screen(p);
        for (const Screen& q : points)
            if (std::hypot(s[0] - q[0], s[1] - q[1]) < 3) return true;
        return false;
    }
    std::vector<Screen> circle_points(const std::function<Vec3(double, double)>& at_angle) const {
        std::vector<Screen> out;
        for (int k = 0; k < 720; ++k) {
            const double a = k * std::numbers::pi / 360;
            out.push_back(screen(at_angle(std::cos(a), std::sin(a))));
        }
        return out;
    }
    size_t lit() const {
        return size_t(std::count_if(picture.begin(), picture.end(), [](const Pixel& p) { return p[3] > 0; }));
    }
};

void expect_shape_colour(const Pixel& p, double a, const std::string& what) {
    EXPECT_NEAR(p[3], a, 0.02) << what;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(p[k], std::pow(COL_SHAPE[k], 2.2) * a, 0.02) << what << " [" << k << "]";
}

// Where the unit ray from `e` first meets the sphere of `radius` about the origin; -1 for a
// miss.
double sphere_hit(const Vec3& e, const Vec3& d, double radius) {
    const double b = dot(e, d), h = b * b - (dot(e, e) - radius * radius);
    return h < 0 ? -1 : -b - std::sqrt(h);
}

TEST_F(Shape_Gizmo, TheSphereIsOutlinedWhereAPixelsRaysDisagreeAndClearInside) {
    look_at_origin(o, {0, 0, 3}, 1);
    shape(0, {1, 1, 1});
    draw();
    const double radius = 1.001;
    const auto hits = [&](const Screen& s) { return sphere_hit(o.camera_position, ray(s), radius) > 0; };
    std::vector<Screen> lines = circle_points([](double c, double s) { return Vec3{c, s, 0}; });
    for (const auto& more : {circle_points([](double c, double s) { return Vec3{0, s, c}; }),
                             circle_points([](double c, double s) { return Vec3{s, 0, c}; })})
        lines.insert(lines.end(), more.begin(), more.end());
    int outlined = 0, clear = 0;
    for (int32_t y = 0; y < SIZE; ++y)
        for (int32_t x = 0; x < SIZE; ++x) {
            const Screen c{x + 0.5, y + 0.5};
            const bool centre = hits(c);
            bool differs = false, close = false;
            for (const double ox : {-0.5, 0.5})
                for (const double oy : {-0.5, 0.5}) differs = differs || hits({c[0] + ox, c[1] + oy}) != centre;
            for (const double e : {-0.02, 0.02})
                close = close || hits({c[0] + e, c[1]}) != centre || hits({c[0], c[1] + e}) != centre;
            if (close) continue;  // on the edge within rounding
            const std::string where = "pixel " + std::to_string(x) + ", " + std::to_string(y);
            if (differs) {
                expect_shape_colour(at(x, y), 1, where + " on the outline");
                ++outlined;
            } else if (!near(lines, x, y, 2.5)) {
                EXPECT_EQ(at(x, y)[3], 0) << where << (centre ? " inside" : " outside");
                ++clear;
            }
        }
    EXPECT_GT(outlined, 150);
    EXPECT_GT(clear, 8000);
}

TEST_F(Shape_Gizmo, ARingIsDashedOnlyWhereItLiesHalfAUnitBehindTheFront) {
    // From the side of the ring's plane, so that its far half shows apart from its near one.
    look_at_origin(o, Vec3{std::sin(0.8), 0, std::cos(0.8)} * 1.6, 1);
    const double radius = 0.4;
    shape(0, {radius, radius, radius});
    draw();
    // Down the far half of the meridian in the YZ plane: how far each point lies behind
    // where its view ray enters the sphere.
    const auto point = [&](double angle) { return Vec3{0, radius * std::sin(angle), radius * std::cos(angle)}; };
    const auto behind = [&](double angle) {
        const Vec3 p = point(angle), d = normalise(p - o.camera_position);
        return length(p - o.camera_position) - sphere_hit(o.camera_position, d, radius * 1.001);
    };
    const auto angle_behind = [&](double depth) {
        double lo = std::numbers::pi / 2, hi = std::numbers::pi;
        for (int i = 0; i < 60; ++i) (behind((lo + hi) / 2) < depth ? lo : hi) = (lo + hi) / 2;
        return lo;
    };
    // The other two rings stay clear of the points tried.
    std::vector<Screen> others = circle_points([&](double c, double s) { return Vec3{c, s, 0} * radius; });
    const std::vector<Screen> xz = circle_points([&](double c, double s) { return Vec3{s, 0, c} * radius; });
    others.insert(others.end(), xz.begin(), xz.end());
    const struct {
        double depth;
        bool dashed;
    } cases[] = {{0.4, false}, {0.45, false}, {0.55, true}, {0.6, true}};
    for (const auto& c : cases) {
        const Vec3 p = point(angle_behind(c.depth));
        ASSERT_FALSE(near(others, p)) << c.depth;
        const double a = peak_alpha(p);
        if (c.dashed) EXPECT_LE(a, 0.52) << c.depth << " behind: at most a half-bright dash";
        else EXPECT_GE(a, 0.6) << c.depth << " behind: solid";
    }
    EXPECT_GE(peak_alpha(point(0.3)), 0.6) << "in front";
}

TEST_F(Shape_Gizmo, TheBoxShowsNoSilhouetteAndItsHiddenEdgesInQuarterBands) {
    look_at_origin(o, {2.5, 2, 3}, 1);
    const Vec3 half = {1, 0.75, 0.5};
    shape(1, half);
    draw();
    const Vec3 s = half * 1.001;
    const auto box_hit = [&](const Vec3& e, const Vec3& d) {
        double near = -1e9, far = 1e9;
        for (size_t k = 0; k < 3; ++k) {
            const double t1 = (-s[k] - e[k]) / d[k], t2 = (s[k] - e[k]) / d[k];
            near = std::max(near, std::min(t1, t2));
            far = std::min(far, std::max(t1, t2));
        }
        return near > far || far < 0 ? -1 : near;
    };
    // The bottom back edge, hidden from its middle on: the mesh's segment from (1, 1, 1) to
    // (-1, 1, 1), whose stripe carries its mesh point linearly across the screen. Where
    // another edge crosses it on the screen, that one shows.
    std::vector<Screen> other_edges;
    for (const double a : {-1.0, 1.0})
        for (const double b : {-1.0, 1.0})
            for (double t = -1; t <= 1; t += 0.005) {
                if (a != -1 || b != -1) other_edges.push_back(screen({t * half[0], a * half[1], b * half[2]}));
                other_edges.push_back(screen({a * half[0], t * half[1], b * half[2]}));
                other_edges.push_back(screen({a * half[0], b * half[1], t * half[2]}));
            }
    const Screen from = screen({-half[0], -half[1], -half[2]}), to = screen({half[0], -half[1], -half[2]});
    const Screen along = {to[0] - from[0], to[1] - from[1]};
    int dashes = 0, gaps = 0;
    for (double x = 0.6; x > -0.85; x -= 0.01) {
        const Vec3 p = {x, -half[1], -half[2]};
        const double l = length(p - o.camera_position);
        if (l - box_hit(o.camera_position, normalise(p - o.camera_position)) < 0.6) continue;
        if (near(other_edges, p)) continue;
        const Screen at_p = screen(p);
        const double u = ((at_p[0] - from[0]) * along[0] + (at_p[1] - from[1]) * along[1]) / dot({along[0], along[1], 0}, {along[0], along[1], 0});
        const double bands = ((2 - 2 * u) * half[0] + 2 * half[1] + 2 * half[2]) * 1.001 * 4;
        const double within = bands - std::floor(bands);
        if (within < 0.3 || within > 0.7) continue;  // a band's border within a pixel
        const double a = peak_alpha(p, 0);
        if (int(bands) % 2 == 0) {
            EXPECT_GT(a, 0.15) << "dash at " << x;
            EXPECT_LE(a, 0.52) << "dash at " << x;
            ++dashes;
        } else {
            EXPECT_LT(a, 0.05) << "gap at " << x;
            ++gaps;
        }
    }
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 10);
    // The cube's fragments are all clear: the middle of the front face shows nothing.
    const Screen front = screen({0.5, 0, half[2]});
    EXPECT_EQ(at(int32_t(front[0]), int32_t(front[1]))[3], 0);
    EXPECT_GE(peak_alpha({0, half[1], half[2]}), 0.6) << "a visible edge is solid";
}

// Every lit pixel is the silhouette's, none a line's fading stripe.
void expect_outline_only(const std::vector<Pixel>& picture, const std::string& what) {
    size_t outline = 0;
    for (const Pixel& p : picture) {
        if (p[3] == 0) continue;
        ASSERT_GT(p[3], 0.97) << what << ": a line";
        ++outline;
    }
    EXPECT_GT(outline, 100u) << what;
}

TEST_F(Shape_Gizmo, EachPrimitiveDrawsOnlyItsOwnParts) {
    look_at_origin(o, {3, 1, 2}, 1);
    shape(9, {0.8, 0.8, 1}, 0.4);
    draw();
    expect_outline_only(picture, "the rounded cone has no lines");
    shape(6, {0.8, 0.8, 0.3}, 0.5);
    draw();
    expect_outline_only(picture, "a bevel beyond the half-height hides the rounded cylinder's rings");
    shape(6, {0.8, 0.8, 0.6}, 0.2);
    draw();
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](const Pixel& p) { return p[3] > 0 && p[3] < 0.9; }))
        << "a smaller bevel keeps them";
    for (const int64_t outside : {13, -1, 100}) {
        shape(outside, {1, 1, 1});
        draw();
        EXPECT_EQ(lit(), 0u) << "primitive " << outside;
    }
    shape(0, {1, 0, 1});
    draw();
    EXPECT_EQ(lit(), 0u) << "a flat sphere";
}

TEST_F(Shape_Gizmo, TheSpiralDrawsOnlyItsLine) {
    look_at_origin(o, {0, -3, 1}, 1);
    Manip& m = shape(12, {1, 1, 1}, 20);
    m.offset = {1, 2, 1.5};
    draw();
    // The program's spiral, placed by the mirrored scale of -1.
    std::vector<Screen> curve;
    for (int k = 0; k <= 2000; ++k) {
        const double u = k / 2000.0, phi = -u * 2 * std::numbers::pi * 2 - std::numbers::pi / 2;
        const double r = 1 * (1 - 0.01 * 20 * u);
        curve.push_back(screen(Vec3{std::cos(phi) * r, std::sin(phi) * r, -u * 1.5} * -1));
    }
    size_t drawn = 0;
    for (int32_t y = 0; y < SIZE; ++y)
        for (int32_t x = 0; x < SIZE; ++x)
            if (at(x, y)[3] > 0) {
                ASSERT_TRUE(near(curve, x, y, 1.6)) << "pixel " << x << ", " << y << " off the spiral";
                ++drawn;
            }
    EXPECT_GT(drawn, 200u);
}

TEST_F(Shape_Gizmo, ATorusWithoutARadiusHasNoOutline) {
    look_at_origin(o, {0, -2.5, 3}, 1);
    const auto torus = [&](double major, double minor) {
        Manip& m = shape(4, {major + minor, major + minor, major + minor});
        m.scale = {major, minor, 0};
    };
    torus(1, 0.3);
    draw();
    const auto solid = [&] { return std::count_if(picture.begin(), picture.end(), [](const Pixel& p) { return p[3] > 0.97; }); };
    EXPECT_GT(solid(), 100) << "the outline";
    torus(1, 0);
    draw();
    EXPECT_GT(lit(), 50u) << "the ring";
    EXPECT_EQ(solid(), 0) << "no outline; the ring is dashed all round";
    torus(0, 0.3);
    draw();
    // What is left are the small circles, closed around the centre.
    std::vector<Screen> circles;
    for (const auto& [x, y] : {std::pair{1.0, 0.0}, {0.0, 1.0}})
        for (const Screen& p : circle_points([&](double c, double s) { return Vec3{c * x, c * y, s} * 0.3; }))
            circles.push_back(p);
    size_t drawn = 0;
    for (int32_t y = 0; y < SIZE; ++y)
        for (int32_t x = 0; x < SIZE; ++x)
            if (at(x, y)[3] > 0) {
                ASSERT_TRUE(near(circles, x, y, 1.6)) << "pixel " << x << ", " << y;
                ++drawn;
            }
    EXPECT_GT(drawn, 50u);
}

TEST_F(Shape_Gizmo, TheRoundedBoxOutlinesItsEdgesAndAxisCrossingsButNotItsMisses) {
    look_at_origin(o, {2.5, 2, 3}, 1);
    const Vec3 half = {1, 0.75, 0.5};
    shape(2, half, 0.2);
    draw();
    // Rays that pass well clear of the box's bounding sphere miss it, corners and all: they
    // agree, so nothing outlines them.
    const double reach = length(half) * 1.001 + 0.05;
    size_t clear = 0;
    for (int32_t y = 0; y < SIZE; ++y)
        for (int32_t x = 0; x < SIZE; ++x) {
            const Vec3 d = ray({x + 0.5, y + 0.5});
            const Vec3 closest = o.camera_position - d * dot(o.camera_position, d);
            if (length(closest) < reach + 0.05) continue;
            EXPECT_EQ(at(x, y)[3], 0) << "pixel " << x << ", " << y;
            ++clear;
        }
    EXPECT_GT(clear, 5000u);
    // The top face's middle, where the surface crosses the x = 0 and y = 0 planes.
    EXPECT_GT(peak_alpha({0, 0, half[2]}), 0.97);
    EXPECT_GT(lit(), 300u);
}

TEST_F(Shape_Gizmo, TheCapsuleDropsItsEquator) {
    // Seen from the side, the capsule's axis runs across the screen and its equator would
    // stand upright in the middle.
    look_at_origin(o, {4, 0, 0}, 1);
    shape(3, {0.5, 0.5, 1});
    draw();
    const Screen top = screen({0, 0.5, 0}), bottom = screen({0, -0.5, 0});
    const auto column = int32_t(std::floor(top[0]));
    size_t checked = 0;
    for (int32_t y = int32_t(bottom[1]) + 3; y < int32_t(top[1]) - 2; ++y, ++checked)
        for (int32_t x = column - 1; x <= column + 1; ++x) EXPECT_EQ(at(x, y)[3], 0) << "pixel " << x << ", " << y;
    EXPECT_GT(checked, 20u);
    EXPECT_GE(peak_alpha({0, 0.5, 0}), 0.97) << "the outline's sides";
}

}  // namespace
}  // namespace overlay
