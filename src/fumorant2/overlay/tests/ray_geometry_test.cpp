/*
 * Checks the overlay's ray tests against hand-worked hits. The capped-cone and torus tests return
 * a distance along a unit ray, or a negative value on a miss. The plane-handle and move-arrow
 * picks report which handles a ray meets and the nearest distance. Most rays start at z = 10 and
 * point straight down, so a hit on the z = 0 plane lies at 10.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/overlay/ray_geometry.h"

namespace overlay {
namespace {

// Straight down from +z through (x, y).
Ray down_through(double x, double y) { return {{x, y, 10}, {0, 0, -1}}; }

TEST(Ray_Geometry, CappedConesCylindersAndTori) {
    const struct {
        const char* what;
        Ray ray;
        Vec3 a, b;
        double ra, rb, expected;
    } cones[] = {
        {"cylinder across its middle", {{0, -5, 0.5}, {0, 1, 0}}, {0, 0, 0}, {0, 0, 1}, 0.5, 0.5, 4.5},
        {"cylinder along its axis hits the near cap", {{0, 0, -3}, {0, 0, 1}}, {0, 0, 0}, {0, 0, 1}, 0.5, 0.5, 3},
        {"cylinder missed beside it", {{2, -5, 0.5}, {0, 1, 0}}, {0, 0, 0}, {0, 0, 1}, 0.5, 0.5, -1},
        {"cone halfway up", {{-5, 0, 0.5}, {1, 0, 0}}, {0, 0, 0}, {0, 0, 1}, 1, 0, 4.5},
        {"cone above its tip", {{-5, 0, 1.5}, {1, 0, 0}}, {0, 0, 0}, {0, 0, 1}, 1, 0, -1},
    };
    for (const auto& c : cones)
        EXPECT_NEAR(intersect_ray_capped_cone(c.ray.origin, c.ray.direction, c.a, c.b, c.ra, c.rb), c.expected, 1e-9)
            << c.what;

    // The outer edge of the tube lies at radius 2.25 and its top at z = 0.25. So the ray from z =
    // 5 hits at 4.75, and the ray from x = -5 hits at 2.75.
    EXPECT_NEAR(intersect_ray_torus({2, 0, 5}, {0, 0, -1}, 2, 0.25), 4.75, 1e-6) << "down onto the tube";
    EXPECT_NEAR(intersect_ray_torus({-5, 0, 0}, {1, 0, 0}, 2, 0.25), 2.75, 1e-6) << "sideways into the ring";
    const double hole = intersect_ray_torus({0, 0, 5}, {0, 0, -1}, 2, 0.25);
    EXPECT_LT(hole, 0) << "through the hole: " << hole;
}

TEST(Ray_Geometry, PlaneHandlesHitOnlyInsideTheirTriangles) {
    Manip m;
    m.screen_scale = 1;
    const struct {
        double x, y;
        bool hit;
    } cases[] = {{0.45, 0.45, true}, {0.36, 0.36, false}, {0.5, 0.5, false}, {0.3, 0.47, true}};
    for (const auto& c : cases) {
        const Plane_Pick pick = pick_plane_handles(m, down_through(c.x, c.y), false);
        EXPECT_EQ(pick.any, c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(pick.hit[0], c.hit) << "XY " << c.x;
        // The straight-down ray lies within the XZ and YZ planes, so it never crosses their
        // triangles.
        EXPECT_FALSE(pick.hit[1] || pick.hit[2]) << "the other planes stand edge-on";
        if (c.hit) {
            EXPECT_NEAR(pick.nearest, 10, 1e-12);
        }
    }
    // Turned 90 degrees about z with the gizmo: the far corner comes to (-0.49, 0.49).
    const double h = std::sqrt(0.5);
    // With the flag set, the handles follow this rotation. Without it they stay unturned, so the
    // turned point misses and the old one misses when turned.
    m.rotation = {0, 0, h, h};
    EXPECT_TRUE(pick_plane_handles(m, down_through(-0.47, 0.47), true).hit[0]);
    EXPECT_FALSE(pick_plane_handles(m, down_through(-0.47, 0.47), false).any);
    EXPECT_FALSE(pick_plane_handles(m, down_through(0.45, 0.45), true).any);
}

TEST(Ray_Geometry, ArrowsReportTheirDistancesAndTheNearest) {
    Manip m;
    m.screen_scale = 1;
    const Arrow_Pick x = pick_move_arrows(m, down_through(0.5, 0), false);
    EXPECT_TRUE(x.hit[0]);
    EXPECT_FALSE(x.hit[1] || x.hit[2]);
    // The ray hits the shaft 0.03 above z = 0, at 9.97.
    EXPECT_NEAR(x.nearest, 10 - 0.03, 1e-9);
    const Arrow_Pick head = pick_move_arrows(m, down_through(1.05, 0), false);
    EXPECT_TRUE(head.hit[0]) << "the head is wider than the shaft";
    const Arrow_Pick none = pick_move_arrows(m, down_through(1.3, 0), false);
    EXPECT_FALSE(none.hit[0] || none.hit[1] || none.hit[2]);
    EXPECT_EQ(none.nearest, std::numeric_limits<double>::max());
}

}  // namespace
}  // namespace overlay
