// The torus force mesh as the start-up generation lays it out: placed heads before every
// stripe, the quarter-turn and spoke bits in their order, the repel heads turned outwards
// along -y, closed rings, and spokes that start at their outer end.

#include "fumorant2/overlay/vertex_shapes_torus_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/overlay/tests/generated_meshes.h"

namespace overlay {
namespace {

struct Part {
    size_t entries;
    int32_t mode;
};

std::vector<Part> torus_parts() {
    std::vector<Part> parts = {{36, 0x8}};
    for (int32_t p = 0; p < 4; ++p) parts.push_back({90, 0x20 + 0x40 * p});
    for (int32_t p = 0; p < 4; ++p)
        for (int32_t q = 0; q < 4; ++q) parts.push_back({90, 0x200 + 0x40 * p + 0x1000 * q});
    parts.push_back({90, 0x800});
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
    for (const size_t first : {36u, 126u, 216u, 306u, 1836u})
        for (size_t i = 0; i < 90; ++i) ASSERT_EQ(xyz(m[first + i]), xyz(head[i])) << "unchanged head at " << first;
    for (size_t h = 0; h < 16; ++h) {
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
        const size_t entry = 4896 + 6 * s;
        const size_t p = size_t(stripe_index(m[entry]));
        EXPECT_EQ(p, p0 + 500 + 2 * s) << "two points per spoke";
        EXPECT_FLOAT_EQ(std::hypot(lines.points[p][0], lines.points[p][1], lines.points[p][2]), 0.5f) << s;
        expect_xyz(lines.points[p + 1], {0, 0, 0}, "spoke ends at the centre");
    }
    EXPECT_EQ(size_t(stripe_index(m[5585])), p0 + 632 - 2) << "632 points in all";
}

}  // namespace
}  // namespace overlay
