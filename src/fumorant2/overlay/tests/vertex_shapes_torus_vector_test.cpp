// The torus force mesh as the start-up generation lays it out: placed heads before every
// stripe, the quarter-turn and spoke bits in their order, the repel heads turned outwards
// along -y, closed rings, and spokes that start at their outer end; the vector force box's
// flagged edges and axes and the field previews' line arrow, each strip on points of its own.

#include "fumorant2/overlay/vertex_shapes_torus_vector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <span>
#include <vector>

#include "fumorant2/overlay/tests/generated_meshes.h"

namespace overlay {
namespace {

struct Part {
    size_t entries;
    int32_t mode;
};

// Builds the torus force's part table in buffer order. The loops generate the mode words, so a
// change to one bit pattern shows up in every part that uses it.
std::vector<Part> torus_parts() {
    std::vector<Part> parts = {{36, 0x8}};
    for (int32_t p = 0; p < 4; ++p) parts.push_back({90, 0x20 + 0x40 * p});
    for (int32_t p = 0; p < 4; ++p)
        for (int32_t q = 0; q < 4; ++q) parts.push_back({90, 0x200 + 0x40 * p + 0x1000 * q});
    parts.push_back({90, 0x800});
    // From here on the parts are stripes: six 594-entry rings, with four 24-entry spoke groups
    // before the last ring.
    parts.push_back({594, 0x4});
    for (int32_t p = 0; p < 4; ++p) parts.push_back({594, 0x14 + 0x40 * p});
    for (int32_t p = 0; p < 4; ++p) parts.push_back({24, 0x104 + 0x40 * p});
    parts.push_back({594, 0x404});
    return parts;
}

TEST_F(Generated, TheTorusForceHasItsPartsInOrderWithTheirPositionBits) {
    const auto m = mesh(Gizmo_Mesh::Torus_Force);
    ASSERT_EQ(m.size(), 5586u);
    size_t at = 0;
    for (const Part& part : torus_parts()) {
        for (size_t i = 0; i < part.entries; ++i)
            ASSERT_EQ(entry_mode(m[at + i]), part.mode) << "entry " << at + i;
        at += part.entries;
    }
    EXPECT_EQ(at, m.size());
    for (size_t i = 0; i < m.size(); ++i)
        ASSERT_EQ((entry_mode(m[i]) & MANIP_TORUS_FORCE_USE_LINE) != 0, i >= 1926) << "plain vertices, then stripes " << i;
}

TEST_F(Generated, TheTorusForceHeadsAreTheArrowHeadAndTheRepelHeadsPointAlongMinusY) {
    const auto m = mesh(Gizmo_Mesh::Torus_Force);
    const Vertices head = generate_arrow_head_vertices();
    // Entries 36 to 395 and 1836 to 1925 are the arrow head copied unmoved.
    for (const size_t first : {36u, 126u, 216u, 306u, 1836u})
        for (size_t i = 0; i < 90; ++i) ASSERT_EQ(xyz(m[first + i]), xyz(head[i])) << "unchanged head at " << first;
    for (size_t h = 0; h < 16; ++h) {
        // The sixteen heads from 396 on are each mapped (x, y, z) to (x, -1 - z, y), so the tip at
        // z = 0.24 lands at y = -1.24.
        const size_t first = 396 + 90 * h;
        bool tip = false;
        for (size_t i = 0; i < 90; ++i) {
            const Vertex& v = m[first + i];
            const Vertex& src = head[i];
            EXPECT_NEAR(v[0], src[0], 1e-7f) << h;
            EXPECT_NEAR(v[1], -1 - src[2], 1e-6f) << "(x, y, z) to (x, -1 - z, y) " << h;
            EXPECT_NEAR(v[2], src[1], 1e-6f) << h;
            if (src[2] > 0.2f) {
                tip = true;
                EXPECT_FLOAT_EQ(v[1], -1.24f) << h;
                EXPECT_NEAR(v[2], -1.049e-8f, 1e-11f) << "the single-precision quarter turn leaves the tip off the plane " << h;
            }
        }
        EXPECT_TRUE(tip) << h;
    }
}

TEST_F(Generated, TheTorusForceRingsCloseAndItsSpokesStartOutside) {
    const auto m = mesh(Gizmo_Mesh::Torus_Force);
    // 2254 is the running total of points before the torus force: move, rotate, scale, the lights
    // and the earlier forces.
    const size_t p0 = size_t(stripe_index(m[1926]));
    EXPECT_EQ(p0, 2254u) << "after the line force's points";
    const struct {
        size_t entry;
        float radius;
    } rings[] = {{1926, 1}, {2520, 0.7f}, {3114, 0.7f}, {3708, 0.7f}, {4302, 0.7f}, {4992, 1}};
    for (const auto& r : rings) {
        const size_t p = size_t(stripe_index(m[r.entry]));
        EXPECT_EQ(stripe_index(m[r.entry + 593]), int32_t(p + 98)) << r.entry;
        expect_xyz(lines.points[p], {r.radius, 0, 0}, "ring start", 1e-7f);
        expect_xyz(lines.points[p + 99], {r.radius, 0, 0}, "ring closes", 1.75e-7f);
        EXPECT_GT(lines.points[p + 1][1], 0.0f) << "counter-clockwise from +z " << r.entry;
        for (size_t k = 0; k < 100; ++k) EXPECT_EQ(point_colour(lines.points[p + k]), 0xfffec073u);
    }
    for (size_t s = 0; s < 16; ++s) {
        // The spokes take entries 4896 to 4991, between the fifth ring and the last, one six-entry
        // segment each.
        const size_t entry = 4896 + 6 * s;
        const size_t p = size_t(stripe_index(m[entry]));
        // The five rings before the spokes use 500 points, so spoke s starts at p0 + 500 + 2s, its
        // outer end on the radius 0.5 sphere.
        EXPECT_EQ(p, p0 + 500 + 2 * s) << "two points per spoke";
        EXPECT_FLOAT_EQ(std::hypot(lines.points[p][0], lines.points[p][1], lines.points[p][2]), 0.5f) << s;
        expect_xyz(lines.points[p + 1], {0, 0, 0}, "spoke ends at the centre");
    }
    // 500 ring points, 32 spoke points and the last ring's 100 make 632, and the last segment
    // names point 630.
    EXPECT_EQ(size_t(stripe_index(m[5585])), p0 + 632 - 2) << "632 points in all";
}

// Every strip of the box and the arrow has its own points, in order after the torus's: six
// stripe entries a segment, each naming its first point.
struct Strip {
    Vec3f from, to;
    int32_t mode;
};

void expect_strips(std::span<const Vertex> stripes, const Line_Points& lines, size_t first_point,
                   std::span<const Strip> strips) {
    // Exactly six entries per strip; a mismatch stops the test before the indexing below.
    ASSERT_EQ(stripes.size(), 6 * strips.size());
    for (size_t s = 0; s < strips.size(); ++s)
        for (size_t k = 0; k < 6; ++k) {
            const Vertex& v = stripes[6 * s + k];
            ASSERT_EQ(entry_mode(v), strips[s].mode) << "strip " << s;
            // Each strip owns two points, so strip s names first_point + 2s.
            ASSERT_EQ(stripe_index(v), int32_t(first_point + 2 * s)) << "strip " << s;
        }
    for (size_t s = 0; s < strips.size(); ++s) {
        EXPECT_EQ(xyz(lines.points[first_point + 2 * s]), strips[s].from) << "strip " << s;
        EXPECT_EQ(xyz(lines.points[first_point + 2 * s + 1]), strips[s].to) << "strip " << s;
        EXPECT_EQ(point_colour(lines.points[first_point + 2 * s]), 0xfffec073u) << "strip " << s;
    }
}

TEST_F(Generated, TheVectorForceBoxIsItsPlaneBothWaysTwelveFlaggedEdgesAndThreeAxes) {
    const auto m = mesh(Gizmo_Mesh::Vector_Force);
    ASSERT_EQ(m.size(), 102u);
    const Vertices plane = generate_plane_vertices(), flipped = generate_plane_flipped_vertices();
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(xyz(m[i]), xyz(plane[i])) << i;
        EXPECT_EQ(xyz(m[6 + i]), xyz(flipped[i])) << i;
        EXPECT_EQ(entry_mode(m[i]), 0x10);
        EXPECT_EQ(entry_mode(m[6 + i]), 0x10);
    }
    // Taken bit for bit, so that the exact comparisons below match the generated points.
    const float off = std::bit_cast<float>(0x3a83126fu);
    const Strip strips[] = {
        {{-1, -1, -1}, {1, -1, -1}, 0x604}, {{1, -1, -1}, {1, 1, -1}, 0x504}, {{1, 1, -1}, {-1, 1, -1}, 0x604},
        {{-1, 1, -1}, {-1, -1, -1}, 0x504}, {{-1, -1, 1}, {1, -1, 1}, 0x604},  {{1, -1, 1}, {1, 1, 1}, 0x504},
        {{1, 1, 1}, {-1, 1, 1}, 0x604},     {{-1, 1, 1}, {-1, -1, 1}, 0x504},  {{-1, -1, -1}, {-1, -1, 1}, 0x304},
        {{1, -1, -1}, {1, -1, 1}, 0x304},   {{1, 1, -1}, {1, 1, 1}, 0x304},    {{-1, 1, -1}, {-1, 1, 1}, 0x304},
        {{1, off, off}, {-1, off, off}, 0x24}, {{off, 1, off}, {off, -1, off}, 0x44},
        {{off, off, 1}, {off, off, -1}, 0x84},
    };
    // Twelve plane entries come first; the 15 strips use points 2886 to 2915, directly after the
    // torus force's 632.
    expect_strips(m.subspan(12), lines, 2886, strips);
}

TEST_F(Generated, TheLineArrowIsAShaftAndAHeadAtMinusX) {
    const auto m = mesh(Gizmo_Mesh::Vector_Force_Line);
    ASSERT_EQ(m.size(), 18u);
    const Strip shaft[] = {{{-1, 0, 0}, {1, 0, 0}, 0x4}};
    // The shaft takes points 2916 and 2917. The head is one 3-point strip, 2918 to 2920, whose two
    // segments name 2918 and 2919.
    expect_strips(m.subspan(0, 6), lines, 2916, shaft);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(entry_mode(m[6 + k]), 0x4);
        EXPECT_EQ(stripe_index(m[6 + k]), int32_t(2918 + k / 6)) << "the head's two segments";
    }
    expect_xyz(lines.points[2918], {-0.4f, 0.3f, 0}, "head stroke start", 0);
    expect_xyz(lines.points[2919], {-1, 0, 0}, "the tip, stored again", 0);
    expect_xyz(lines.points[2920], {-0.4f, -0.3f, 0}, "head stroke end", 0);
    // 2921 points before the bounding box's 72 and the shape's 843, 3836 in all.
    EXPECT_EQ(lines.points.size(), 2921u + 72u + 843u) << "the bounding box's and the shape's points follow";
}

}  // namespace
}  // namespace overlay
