// The point and line force meshes as the start-up generation lays them out: their parts in
// order, the proxy cubes and arrow heads, the closed rings, the twist arc, and the strips
// whose points the line force program replaces.

#include "fumorant2/overlay/vertex_shapes_forces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/overlay/tests/generated_meshes.h"

namespace overlay {
namespace {

// The fixture scans every entry carrying the strip bit (4) and returns the smallest point index
// those entries name.
struct Force_Meshes : Generated {
    // The first line point of the mesh's first strip, from the entries that index it.
    size_t first_point(Gizmo_Mesh m) {
        // Starting at INT32_MAX lets the first strip entry set the minimum. A mesh with no strip
        // entries would return INT32_MAX.
        int32_t first = INT32_MAX;
        for (const Vertex& v : mesh(m))
            if ((entry_mode(v) & 4) != 0) first = std::min(first, stripe_index(v));
        return size_t(first);
    }
};

// A part is a run of consecutive entries that share one mode.
struct Part {
    size_t entries;
    int32_t mode;
};

// The parts are walked in order, and every entry must carry its part's mode. The runs must also
// add up to exactly the mesh's length, so a missing or extra entry fails.
void expect_parts(std::span<const Vertex> mesh, std::span<const Part> parts) {
    size_t at = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        for (size_t i = 0; i < parts[p].entries; ++i)
            ASSERT_EQ(entry_mode(mesh[at + i]), parts[p].mode) << "part " << p + 1 << " entry " << i;
        at += parts[p].entries;
    }
    EXPECT_EQ(at, mesh.size());
}

// Smallest and largest coordinates of `count` entries from `first`.
std::array<std::array<float, 2>, 3> extent(std::span<const Vertex> mesh, size_t first, size_t count) {
    std::array<std::array<float, 2>, 3> r{};
    // Both bounds start far outside any coordinate, so the first entry sets both of them.
    for (auto& a : r) a = {1e9f, -1e9f};
    for (size_t i = first; i < first + count; ++i)
        for (size_t k = 0; k < 3; ++k) r[k] = {std::min(r[k][0], mesh[i][k]), std::max(r[k][1], mesh[i][k])};
    return r;
}

TEST_F(Force_Meshes, ThePointForceIsItsProxyCubeAndThreeGreatCircles) {
    const auto m = mesh(Gizmo_Mesh::Point_Force);
    // The 1818 entries are 36 for the proxy cube's 12 triangles plus 3 × 594 for the rings. Each
    // ring has 100 points, the last repeating the first. That makes 99 segments of 6 entries,
    // which name points p to p + 98.
    ASSERT_EQ(m.size(), 1818u);
    const Part parts[] = {{36, 0x8}, {594, 0x4}, {594, 0x4}, {594, 0x4}};
    expect_parts(m, parts);
    for (const auto& [lo, hi] : extent(m, 0, 36)) {
        EXPECT_EQ(lo, -1.0f);
        EXPECT_EQ(hi, 1.0f);
    }
    const size_t p0 = first_point(Gizmo_Mesh::Point_Force);
    EXPECT_EQ(p0, 1650u) << "after the light meshes' points";
    // Ring r lies where coordinate 2 - r is zero. So ring 0 is in xy from (1, 0, 0), ring 1 is in
    // xz from (1, 0, 0), and ring 2 is in yz from (0, 1, 0).
    const Vec3f starts[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (size_t r = 0; r < 3; ++r) {
        const size_t p = p0 + 100 * r;
        EXPECT_EQ(stripe_index(m[36 + 594 * r]), int32_t(p)) << r;
        EXPECT_EQ(stripe_index(m[36 + 594 * r + 593]), int32_t(p + 98)) << r;
        expect_xyz(lines.points[p], starts[r], "ring " + std::to_string(r) + " start", 1e-7f);
        // The closing point comes back to the start only within float rounding, so it gets a
        // looser tolerance.
        expect_xyz(lines.points[p + 99], starts[r], "ring " + std::to_string(r) + " closes", 1.75e-7f);
        EXPECT_EQ(point_colour(lines.points[p]), 0xfffec073u);
        for (size_t k = 0; k < 100; ++k) {
            const Vertex& q = lines.points[p + k];
            EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2], 1.0f, 1e-6f) << "on the unit sphere " << r << ":" << k;
            EXPECT_EQ(q[2 - r], 0.0f) << "in its plane " << r << ":" << k;
        }
    }
}

TEST_F(Force_Meshes, TheLineForceHasItsVolumeHeadsRingsStripsAndArc) {
    const auto m = mesh(Gizmo_Mesh::Line_Force);
    // The 2010 entries break down as 36 + 90 + 90 + 594 + 594 + 6 + 6 + 594. This puts the two
    // one-segment strips at entries 1404 and 1410 and the arc at 1416 to 2009.
    ASSERT_EQ(m.size(), 2010u);
    const Part parts[] = {{36, 0x8}, {90, 0x80}, {90, 0x200}, {594, 0x14}, {594, 0x24}, {6, 0x44}, {6, 0x404}, {594, 0x104}};
    expect_parts(m, parts);
    for (const auto& [lo, hi] : extent(m, 0, 36)) {
        EXPECT_EQ(lo, -1.0f);
        EXPECT_EQ(hi, 1.0f);
    }
    // The two arrow heads, at entries 36 and 126, each span ±0.072 in x and y and run from 0 to
    // 0.24 in z.
    for (const size_t head : {36u, 126u}) {
        const auto e = extent(m, head, 90);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_NEAR(e[k][0], -0.072f, 1e-6f) << head;
            EXPECT_NEAR(e[k][1], 0.072f, 1e-6f) << head;
        }
        EXPECT_EQ(e[2][0], 0.0f) << head;
        EXPECT_NEAR(e[2][1], 0.24f, 1e-6f) << head;
    }
    const size_t p0 = first_point(Gizmo_Mesh::Line_Force);
    EXPECT_EQ(p0, 1950u);
    // The line force uses 304 points: two 100-point rings, two 2-point strips and a 100-point arc.
    // Its points start at 1950.
    EXPECT_EQ(lines.points.size(), 1950u + 304u + 632u + 30u + 5u + 72u + 843u)
        << "the torus force's, the vector force's, the box's and the shape's points follow";
    for (size_t r = 0; r < 2; ++r) {
        expect_xyz(lines.points[p0 + 100 * r], {1, 0, 0}, "end ring start", 1e-7f);
        expect_xyz(lines.points[p0 + 100 * r + 99], {1, 0, 0}, "end ring closes", 1.75e-7f);
    }
    // Each strip's entries name the first point of their segment: the (0, 0, 1) end.
    const struct {
        size_t entry, point;
        Vec3f from, to;
    } strips[] = {{1404, p0 + 200, {0, 0, 1}, {0, 0, 0}}, {1410, p0 + 202, {0, 0, 1}, {0, 0, -1}}};
    for (const auto& s : strips) {
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(stripe_index(m[s.entry + i]), int32_t(s.point)) << s.entry;
        expect_xyz(lines.points[s.point], s.from, "strip start");
        expect_xyz(lines.points[s.point + 1], s.to, "strip end");
    }
    // The arc follows the rings and the two strips (points p0 + 200 to p0 + 203). Its 99 segments
    // name points arc to arc + 98.
    const size_t arc = p0 + 204;
    EXPECT_EQ(stripe_index(m[1416]), int32_t(arc));
    EXPECT_EQ(stripe_index(m[2009]), int32_t(arc + 98));
    expect_xyz(lines.points[arc], {-0.6025f, -0.3563f, 0}, "arc start", 1e-4f);
    expect_xyz(lines.points[arc + 99], {-0.6025f, 0.3563f, 0}, "arc end", 1e-4f);
    EXPECT_NEAR(lines.points[arc + 99][1], -lines.points[arc][1], 1e-6f) << "the ends mirror each other in y";
    // Every inner point stays on the radius-0.7 circle and lies further along x than the ends.
    for (size_t k = 1; k < 99; ++k) {
        const Vertex& q = lines.points[arc + k];
        EXPECT_GT(q[0], lines.points[arc][0]) << "the smallest x only at the ends " << k;
        EXPECT_NEAR(std::hypot(q[0], q[1]), 0.7f, 1e-6f) << k;
    }
}

}  // namespace
}  // namespace overlay
