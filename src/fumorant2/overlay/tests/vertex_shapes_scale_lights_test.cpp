// The scale gizmo's and the light gizmos' meshes as the start-up generation lays them out:
// their parts and mode words, where their strips' points lie, and the circles closing.

#include "fumorant2/overlay/vertex_shapes_scale_lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/overlay/tests/generated_meshes.h"

namespace overlay {
namespace {

// One run of consecutive entries that all carry the same mode word; entries counts vertices, not
// triangles.
struct Part {
    size_t entries;
    int32_t mode;
};

// The scale mesh's 31 parts in buffer order.
constexpr Part SCALE_PARTS[] = {
    {36, 0x38034},   {36, 0x3802d},   {36, 0x3801e},   {36, 0x80000b},  {36, 0x800013}, {36, 0x800023},
    {36, 0x2780},    {36, 0x2781},    {36, 0x2782},    {36, 0x11f803f}, {6, 0x200480},  {6, 0x200501},
    {6, 0x200602},   {108, 0x40000},  {108, 0x80001},  {108, 0x100002}, {108, 0x8003},  {108, 0x10003},
    {108, 0x20003},  {6, 0x44000},    {6, 0x84001},    {6, 0x104002},   {6, 0xc000},    {6, 0x14001},
    {6, 0x24002},    {6, 0x438034},   {6, 0xc00008},   {6, 0x43802d},   {6, 0xc00011},  {6, 0x43801e},
    {6, 0xc00022},
};

// Where each part of the scale mesh begins.
std::array<size_t, std::size(SCALE_PARTS) + 1> scale_part_firsts() {
    // Prefix sums, so firsts[p] is where 0-based part p begins and firsts[31] is the total: ten
    // parts of 36 give 360, three of 6 give 378, six of 108 give 1026 and twelve of 6 give 1098,
    // the Scale mesh's size.
    std::array<size_t, std::size(SCALE_PARTS) + 1> firsts{};
    for (size_t p = 0; p < std::size(SCALE_PARTS); ++p) firsts[p + 1] = firsts[p] + SCALE_PARTS[p].entries;
    return firsts;
}

std::array<float, 2> extent(std::span<const Vertex> entries, size_t axis) {
    // Starting from {1e9, -1e9} lets the first real coordinate replace both bounds; an empty span
    // returns those two values unchanged.
    std::array<float, 2> r{1e9f, -1e9f};
    for (const Vertex& v : entries) r = {std::min(r[0], v[axis]), std::max(r[1], v[axis])};
    return r;
}

TEST_F(Generated, TheScaleGizmoHasItsPartsInOrder) {
    const auto scale = mesh(Gizmo_Mesh::Scale);
    const auto firsts = scale_part_firsts();
    // Asserted before the loop so that a changed part length stops the test here, instead of
    // letting the indexing below run past the mesh.
    ASSERT_EQ(firsts.back(), scale.size());
    for (size_t p = 0; p < std::size(SCALE_PARTS); ++p)
        for (size_t i = firsts[p]; i < firsts[p + 1]; ++i)
            ASSERT_EQ(entry_mode(scale[i]), SCALE_PARTS[p].mode) << "part " << p + 1 << " entry " << i;

    // Takes 1-based part numbers to match the "part N" messages, so part(1) is entries 0 to 35 and
    // part(31) is the last six.
    const auto part = [&](size_t p) { return scale.subspan(firsts[p - 1], SCALE_PARTS[p - 1].entries); };
    // Each row bounds one axis of one part; parts 11 and 13 have z pinned at exactly -1, the depth
    // the plane primitive is built at.
    const struct {
        size_t part, axis;
        float low, high;
    } extents[] = {{1, 0, 0.93f, 1.07f}, {2, 1, 0.93f, 1.07f},  {3, 2, 0.93f, 1.07f},  {4, 0, 0.93f, 1.07f},
                   {7, 0, 0, 0.66f},      {8, 1, 0, 0.66f},      {9, 2, 0, 0.66f},      {10, 0, -0.13f, 0.13f},
                   {10, 2, -0.13f, 0.13f}, {11, 2, -1, -1},      {13, 2, -1, -1}};
    for (const auto& e : extents) {
        const auto r = extent(part(e.part), e.axis);
        EXPECT_NEAR(r[0], e.low, 1e-5) << "part " << e.part << " axis " << e.axis;
        EXPECT_NEAR(r[1], e.high, 1e-5) << "part " << e.part << " axis " << e.axis;
    }
    // These four parts must stay within 0.0046 of x = 0, so they are flat in the YZ plane apart
    // from the bars' thickness.
    for (const size_t p : {14, 17, 20, 23}) {
        const auto r = extent(part(p), 0);
        EXPECT_LT(std::max(std::abs(r[0]), std::abs(r[1])), 0.0046f) << "part " << p << " lies in the YZ plane";
    }
    // Parts 20 to 25 are six-entry fills whose second triangle is the first in reverse order, so
    // the same face shows from either side.
    for (size_t p = 20; p <= 25; ++p)
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(part(p)[3 + i], part(p)[2 - i]) << "part " << p << ": both windings";

    const Vec3f ends[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}};
    const uint32_t colours[] = {LINE_RED, LINE_WHITE, LINE_GREEN, LINE_WHITE, LINE_BLUE, LINE_WHITE};
    // Parts 26 to 31 are 2-point axis strips placed after the 712 points already used (12 move and
    // 700 rotate); strip s starts at 712 + 2s, so s = 5 starts at 722 and the scale gizmo ends at
    // 724.
    for (size_t s = 0; s < 6; ++s) {
        const int32_t point = stripe_index(part(26 + s)[0]);
        EXPECT_EQ(point, int32_t(712 + 2 * s)) << "after the move and rotate gizmos' points";
        expect_xyz(lines.points[size_t(point)], {0, 0, 0}, "axis strip start");
        expect_xyz(lines.points[size_t(point) + 1], ends[s], "axis strip end");
        EXPECT_EQ(point_colour(lines.points[size_t(point)]), colours[s]) << s;
    }
}

TEST_F(Generated, TheScaleMaskSelectsItsParts) {
    // The part table is the mesh's, checked entry by entry above; here its words meet the masks.
    const auto selected = [&](int32_t mask) {
        std::vector<size_t> parts;
        for (size_t p = 0; p < std::size(SCALE_PARTS); ++p)
            if (SCALE_PARTS[p].mode & mask) parts.push_back(p + 1);
        return parts;
    };
    EXPECT_EQ(selected(MANIP_SCALE_MASK_HOVER_NONE), (std::vector<size_t>{1, 2, 3, 10, 26, 28, 30}));
    EXPECT_EQ(selected(0), std::vector<size_t>{});
    EXPECT_EQ(selected(MANIP_SCALE_MASK_HOVER_X), (std::vector<size_t>{2, 3, 4, 10, 27, 28, 30}));
    EXPECT_EQ(selected(MANIP_SCALE_MASK_MOVING_C), (std::vector<size_t>{7, 8, 9, 11, 12, 13}));
}

TEST_F(Generated, TheLightGizmosAreStripsOfTheirPoints) {
    // A strip of N points gives N - 1 segments of six entries each, so the point light has 4·99·6
    // + 3·6 = 2394 entries and the ambient light 36 + 3·594 = 1818.
    const struct {
        const char* what;
        Gizmo_Mesh mesh;
        std::vector<size_t> strip_points;  // per strip, after any placed primitive
        size_t primitive_entries;
        std::vector<int32_t> modes;
        std::vector<uint32_t> colours;
    } meshes[] = {
        {"point", Gizmo_Mesh::Point_Light, {100, 100, 100, 100, 2, 2, 2}, 0,
         {0x4, 0x4, 0x4, 0xc, 0x14, 0x24, 0x24},
         {LINE_LIGHT_YELLOW, LINE_LIGHT_YELLOW, LINE_LIGHT_YELLOW, LINE_LIGHT_YELLOW, LINE_GREY, LINE_GREY, LINE_GREY}},
        {"directional", Gizmo_Mesh::Dir_Light, {100, 2, 2, 2, 2, 2}, 0, {0x4, 0x4, 0x4, 0x4, 0x4, 0xc},
         std::vector<uint32_t>(6, LINE_LIGHT_YELLOW)},
        {"ambient", Gizmo_Mesh::Ambient_Light, {100, 100, 100}, 36, {0, 0, 0},
         std::vector<uint32_t>(3, LINE_LIGHT_YELLOW)},
        {"spot", Gizmo_Mesh::Spot_Light, {100, 2, 2, 2, 2, 2}, 0, {0x4, 0x4, 0x4, 0x4, 0x4, 0xc},
         std::vector<uint32_t>(6, LINE_LIGHT_YELLOW)},
    };
    // 724 is 712 plus the scale gizmo's 12 axis points; the count carries over from mesh to mesh
    // because the four lights' points follow one another.
    size_t next_point = 724;  // after move, rotate and scale
    for (const auto& m : meshes) {
        const auto entries = mesh(m.mesh);
        // Only the ambient light has a leading placed primitive, 36 entries, and these entries
        // name no line point.
        for (size_t i = 0; i < m.primitive_entries; ++i) ASSERT_EQ(entry_mode(entries[i]), MANIP_AMBIENT_LIGHT_SPHERE);
        size_t at = m.primitive_entries;
        for (size_t s = 0; s < m.strip_points.size(); ++s) {
            const size_t segments = m.strip_points[s] - 1;
            for (size_t i = 0; i < 6 * segments; ++i) {
                // Six entries make one segment, and all six name the segment's first point, so the
                // index is next_point + i/6.
                ASSERT_EQ(stripe_index(entries[at + i]), int32_t(next_point + i / 6)) << m.what << " strip " << s;
                ASSERT_EQ(entry_mode(entries[at + i]), m.modes[s]) << m.what << " strip " << s;
            }
            for (size_t p = 0; p < m.strip_points[s]; ++p)
                ASSERT_EQ(point_colour(lines.points[next_point + p]), m.colours[s]) << m.what << " strip " << s;
            // at advances by the strip's entries but next_point by its points, one more than its
            // segments, since a strip's last point starts no segment.
            at += 6 * segments;
            next_point += m.strip_points[s];
        }
        // Nothing may follow the last strip.
        EXPECT_EQ(at, entries.size()) << m.what;
    }
}

TEST_F(Generated, TheLightCirclesCloseAndTheDomeStaysAbove) {
    const auto point = [&](size_t i) { return lines.points[i]; };
    // First point of each full ring, by its absolute position in the line points.
    const struct {
        const char* what;
        size_t first;
        Vec3f start;
    } rings[] = {{"point XY", 724, {1, 0, 0}},       {"point XZ", 824, {1, 0, 0}},   {"point YZ", 924, {0, 1, 0}},
                 {"point silhouette", 1024, {1, 0, 0}}, {"directional", 1130, {0.8f, 0, 0}},
                 {"ambient equator", 1240, {1, 0, 0}}, {"spot", 1540, {0.8f, 0, -3}}};
    // Each full ring is 100 points. Its first point must be exact; its last must return to the
    // start within 1.75e-7, which allows for float rounding.
    for (const auto& r : rings) {
        EXPECT_EQ(xyz(point(r.first)), r.start) << r.what;
        expect_xyz(point(r.first + 99), r.start, std::string(r.what) + " closes", 1.75e-7f);
    }
    // Two 100-point half circles that follow the ambient equator, each running from one axis end
    // to the other with z never below -1e-7.
    const struct {
        const char* what;
        size_t first;
        Vec3f start, end;
    } halves[] = {{"XZ", 1340, {1, 0, 0}, {-1, 0, 0}}, {"YZ", 1440, {0, 1, 0}, {0, -1, 0}}};
    for (const auto& h : halves) {
        EXPECT_EQ(xyz(point(h.first)), h.start) << h.what;
        expect_xyz(point(h.first + 99), h.end, h.what, 1e-6f);
        for (size_t i = h.first; i < h.first + 100; ++i) EXPECT_GE(point(i)[2], -1e-7f) << h.what << " " << i;
    }

    // Quarter turns of the directional light's rays (straight down) and the spot's edges.
    const Vec3f quarter[] = {{0.8f, 0, 0}, {0, 0.8f, 0}, {-0.8f, 0, 0}, {0, -0.8f, 0}};
    // The directional light's ring takes points 1130 to 1229, and its rays follow as 2-point
    // strips from 1230. The spot's ring takes 1540 to 1639, and its edges follow from 1640.
    for (size_t j = 0; j < 4; ++j) {
        expect_xyz(point(1230 + 2 * j), quarter[j], "ray start", 1e-7f);
        expect_xyz(point(1231 + 2 * j), {quarter[j][0], quarter[j][1], -3}, "ray end", 1e-7f);
        expect_xyz(point(1640 + 2 * j), {0, 0, 0}, "cone apex");
        expect_xyz(point(1641 + 2 * j), {quarter[j][0], quarter[j][1], -3}, "cone edge end", 1e-7f);
    }
    EXPECT_NE(point(1232)[0], 0.0f) << "the second ray starts at the single-precision cosine of a quarter turn";
    const Vec3f cross_ends[] = {{0.24f, 0.24f, 0}, {-0.24f, -0.24f, 0}, {-0.24f, 0.24f, 0}, {0.24f, -0.24f, 0}};
    // Points 1124 to 1129 are the point light's three 2-point strips; these four are its last two.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(xyz(point(1126 + i)), cross_ends[i]) << "ground cross";
    // The lights end at 1650 (724 + 406 + 110 + 300 + 110); the remaining terms are the later
    // meshes' points in buffer order, 3836 in all.
    EXPECT_EQ(lines.points.size(), 1650u + 300u + 304u + 632u + 30u + 5u + 72u + 843u)
        << "then the forces', the box's and the shape's points";
}

}  // namespace
}  // namespace overlay
