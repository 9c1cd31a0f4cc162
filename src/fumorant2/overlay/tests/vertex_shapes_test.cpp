// The gizmo meshes entry by entry: the buffer procedures, the primitives, and the arrow,
// move, rotate and box meshes as the start-up generation lays them out.

#include "fumorant2/overlay/vertex_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fumorant2/overlay/tests/generated_meshes.h"
#include "fumorant2/overlay/vertex_shapes_manip.h"

namespace overlay {
namespace {

// The right-hand normal of a triangle.
Vec3f normal_of(const Vertex& a, const Vertex& b, const Vertex& c) {
    // Cross product (b - a) × (c - a): it points towards the side from which a, b, c run
    // counter-clockwise.
    const Vec3f u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

float dot3(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(Vertex_Buffers, AppendDataPlacesPointsButNotDirections) {
    Mat4f m = mat4f_translation(1, 2, 3);
    // Translating (1, 1, 1, 1) gives (2, 3, 4) with w = 2, and dividing gives (1, 1.5, 2). A w of
    // 0 stays 0, so the direction is neither moved nor divided.
    m[15] = 2;  // w doubled: positions come out halved
    const Vertices src = {{1, 1, 1, 1}, {0, 1, 0, 0}};
    Vertices dst;
    append_data(dst, src, m, 0x1f4);
    ASSERT_EQ(dst.size(), 2u);
    expect_xyz(dst[0], {1, 1.5f, 2}, "a point, translated, over w");
    expect_xyz(dst[1], {0, 1, 0}, "a direction, w 0: neither moved nor divided");
    EXPECT_EQ(entry_mode(dst[0]), 0x1f4);
    EXPECT_EQ(entry_mode(dst[1]), 0x1f4);
}

TEST(Vertex_Buffers, AStripOfNPointsGivesNMinusOneQuads) {
    const Vertices plane = generate_plane_vertices();
    Line_Points lines;
    // start marks the first point not yet turned into segments; point 0 belongs to an earlier
    // strip and must be left as it is.
    lines.points = {{9, 9, 9, 1}};  // an earlier strip's point
    lines.start = 1;
    Vertices dst;
    lines.points.insert(lines.points.end(), {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}});
    append_data_line(dst, lines, mat4f_translation(0, 0, 2), LINE_GREEN, 0x300008, plane);
    // Three new points give two segments of six entries, with stripe indices 1 then 2 and each
    // corner's x and y taken from the plane template.
    ASSERT_EQ(dst.size(), 12u);
    for (size_t i = 0; i < dst.size(); ++i) {
        EXPECT_EQ(stripe_index(dst[i]), int32_t(1 + i / 6)) << i;
        EXPECT_EQ(entry_mode(dst[i]), 0x300008) << i;
        EXPECT_EQ(dst[i][0], plane[i % 6][0]) << i;
        EXPECT_EQ(dst[i][1], plane[i % 6][1]) << i;
    }
    // Point 3 (1, 1, 0) is moved by the translation's z of 2.
    expect_xyz(lines.points[3], {1, 1, 2}, "placed");
    EXPECT_EQ(point_colour(lines.points[3]), LINE_GREEN);
    expect_xyz(lines.points[0], {9, 9, 9}, "the earlier strip stays");
    // start moves to the end of the points, so the next call begins a new strip.
    EXPECT_EQ(lines.start, 4u);

    lines.points.push_back({5, 5, 5, 1});
    // A lone new point makes no segment, yet it is still coloured and start still advances, here
    // to 5.
    append_data_line(dst, lines, mat4f_identity(), LINE_RED, 0, plane);
    EXPECT_EQ(dst.size(), 12u) << "one point: no segment";
    EXPECT_EQ(point_colour(lines.points[4]), LINE_RED) << "but its colour";
    EXPECT_EQ(lines.start, 5u);
}

TEST(Vertex_Buffers, PlacingRecordsTheRange) {
    Context o;
    place_vertex_data(o, generate_plane_vertices(), Gizmo_Mesh::Plane);
    // Ranges are laid end to end, so an empty mesh still gets first = 6, the running total, and
    // count 0.
    place_vertex_data(o, Vertices{}, Gizmo_Mesh::Move);
    EXPECT_EQ(o.mesh_ranges[size_t(Gizmo_Mesh::Plane)].first, 0);
    EXPECT_EQ(o.mesh_ranges[size_t(Gizmo_Mesh::Plane)].count, 6);
    EXPECT_EQ(o.mesh_ranges[size_t(Gizmo_Mesh::Move)].first, 6);
    EXPECT_EQ(o.mesh_ranges[size_t(Gizmo_Mesh::Move)].count, 0);
}

TEST(Primitives, PlanesAndCubeHaveTheirEntriesAndWindings) {
    const Vertices plane = generate_plane_vertices(), flipped = generate_plane_flipped_vertices();
    // Both planes lie at z = -1 and share their corners but differ in triangle order; the expected
    // normal direction below tells which way each faces.
    const std::array<std::array<float, 2>, 6> plane_xy = {{{-1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    const std::array<std::array<float, 2>, 6> flipped_xy = {{{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(plane[i], (Vertex{plane_xy[i][0], plane_xy[i][1], -1, 1})) << i;
        EXPECT_EQ(flipped[i], (Vertex{flipped_xy[i][0], flipped_xy[i][1], -1, 1})) << i;
    }
    const struct {
        const char* what;
        Vertices entries;
        float front_z;  // the side the fronts face, 0 for outward
    } cases[] = {{"plane", plane, -1}, {"flipped plane", flipped, 1}, {"cube", generate_cube_vertices(), 0}};
    for (const auto& c : cases)
        for (size_t t = 0; t < c.entries.size(); t += 3) {
            const Vertex &a = c.entries[t], &b = c.entries[t + 1], &d = c.entries[t + 2];
            const Vec3f n = normal_of(a, b, d);
            const Vec3f centre{(a[0] + b[0] + d[0]) / 3, (a[1] + b[1] + d[1]) / 3, (a[2] + b[2] + d[2]) / 3};
            const Vec3f out = c.front_z != 0 ? Vec3f{0, 0, c.front_z} : centre;
            EXPECT_GT(dot3(n, out), 0) << c.what << " triangle " << t / 3;
            for (const Vertex* v : {&a, &b, &d})
                for (size_t i = 0; i < 4; ++i) EXPECT_EQ(std::abs((*v)[i]), 1.0f) << c.what;
        }
    EXPECT_EQ(cases[2].entries.size(), 36u);
}

TEST(Primitives, CornerBracketsAndTheirFills) {
    const Corner_Vertices c = generate_corner_vertices();
    ASSERT_EQ(c.short_bracket.size(), 108u);
    ASSERT_EQ(c.long_bracket.size(), 108u);
    ASSERT_EQ(c.short_fill.size(), 6u);
    ASSERT_EQ(c.long_fill.size(), 6u);
    // The first two 36-entry bars are shared; only the third block, the diagonal, differs between
    // the short and long brackets.
    for (size_t i = 0; i < 72; ++i) EXPECT_EQ(c.short_bracket[i], c.long_bracket[i]) << "shared bars, " << i;
    // Averages the 36 entries of one bar to locate it.
    const auto centre = [](const Vertices& v, size_t first) {
        Vec3f sum{};
        for (size_t i = first; i < first + 36; ++i)
            for (size_t k = 0; k < 3; ++k) sum[k] += v[i][k] / 36;
        return Vertex{sum[0], sum[1], sum[2], 1};
    };
    expect_xyz(centre(c.short_bracket, 0), {0.9709f, 0.74f, 0}, "right bar");
    expect_xyz(centre(c.short_bracket, 36), {0.74f, 0.9709f, 0}, "top bar");
    expect_xyz(centre(c.short_bracket, 72), {0.789706f, 0.801194f, 0}, "short diagonal");
    expect_xyz(centre(c.long_bracket, 72), {0.74f, 0.7309f, 0}, "long diagonal");
    for (const Vertex& v : c.short_bracket) EXPECT_EQ(v[3], 1.0f);

    const struct {
        const char* what;
        const Vertices& fill;
        Vec3f p2, p3;
    } fills[] = {{"short fill", c.short_fill, {0.6135653f, 0.9644653f, 0}, {0.9529766f, 0.6250541f, 0}},
                 {"long fill", c.long_fill, {0.4935653f, 0.9644653f, 0}, {0.9735653f, 0.4844653f, 0}}};
    for (const auto& f : fills) {
        expect_xyz(f.fill[0], {0.9618f, 0.98f, 0}, f.what);
        expect_xyz(f.fill[1], f.p2, f.what);
        expect_xyz(f.fill[2], f.p3, f.what);
        // The fill's second triangle is its first reversed, so it shows from both sides.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(f.fill[3 + i], f.fill[2 - i]) << f.what << ": reversed copy";
    }
}

TEST(Primitives, ArrowHeadIsAConeOfSixteenSides) {
    const Vertices head = generate_arrow_head_vertices();
    // 16 side triangles (48 entries) plus a 16-gon base fanned into 14 triangles (42 entries).
    ASSERT_EQ(head.size(), 90u);
    for (size_t t = 0; t < 48; t += 3) {
        expect_xyz(head[t], {0, 0, 0.24f}, "tip");
        EXPECT_NEAR(std::hypot(head[t + 1][0], head[t + 1][1]), 0.072f, 1e-6);
        EXPECT_GT(dot3(normal_of(head[t], head[t + 1], head[t + 2]), {head[t + 1][0], head[t + 1][1], 0}), 0)
            << "side " << t / 3 << " faces out";
    }
    // The last side's third vertex meets the first side's ring point, so the cone has no gap.
    expect_xyz(head[3 * 15 + 2], xyz(head[1]), "the ring closes");
    // The base fans out from ring point 0, and its triangles must face -z, away from the tip at z
    // = 0.24.
    for (size_t t = 48; t < 90; t += 3) {
        EXPECT_EQ(head[t], head[1]) << "fan from ring point 0";
        EXPECT_LT(normal_of(head[t], head[t + 1], head[t + 2])[2], 0) << "base faces -z";
    }
}

TEST(Primitives, ALineIsThreeSectionsAndTheBoxTwelveLines) {
    Line_Points lines;
    Vertices mesh;
    // The line is split at 1/4 and 3/4, from (0, 0, 0) to (1, 0, 2), (3, 0, 6) and (4, 0, 8); each
    // section is its own 2-point strip, and the middle one has the other colour.
    add_line(lines, {0, 0, 0}, {4, 0, 8}, mesh);
    EXPECT_EQ(mesh.size(), 18u);
    const Vec3f want[] = {{0, 0, 0}, {1, 0, 2}, {1, 0, 2}, {3, 0, 6}, {3, 0, 6}, {4, 0, 8}};
    const uint32_t colours[] = {0xffc271e2, 0xffc271e2, 0x197d7d7d, 0x197d7d7d, 0xffc271e2, 0xffc271e2};
    ASSERT_EQ(lines.points.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        expect_xyz(lines.points[i], want[i], "point " + std::to_string(i));
        EXPECT_EQ(point_colour(lines.points[i]), colours[i]) << i;
    }
    // Each section's six entries name that section's first point: 0, 2 and 4.
    for (size_t i = 0; i < 18; ++i) EXPECT_EQ(stripe_index(mesh[i]), int32_t(2 * (i / 6))) << i;

    Line_Points box_lines;
    // Twelve edges, each one line of three sections: 12 · 18 = 216 entries and 12 · 6 = 72 points.
    const Vertices box = generate_bbox_vertices(box_lines);
    EXPECT_EQ(box.size(), 216u);
    ASSERT_EQ(box_lines.points.size(), 72u);
    std::set<std::pair<std::array<float, 3>, std::array<float, 3>>> edges;
    for (size_t i = 0; i < 72; i += 6) {
        // Points i and i + 5 are a line's two ends; ordering them lets a reversed duplicate
        // collapse into the same set element.
        auto a = xyz(box_lines.points[i]), b = xyz(box_lines.points[i + 5]);
        if (b < a) std::swap(a, b);
        int differing = 0;
        for (size_t k = 0; k < 3; ++k) differing += a[k] != b[k];
        EXPECT_EQ(differing, 1) << "an edge of the cube";
        edges.insert({a, b});
    }
    EXPECT_EQ(edges.size(), 12u) << "each edge once";
}

TEST_F(Generated, TheMeshesLieInTheirOrder) {
    const struct {
        Gizmo_Mesh mesh;
        int64_t first, count;
    } ranges[] = {{Gizmo_Mesh::Plane, 0, 6},
                  {Gizmo_Mesh::Arrow_Normals, 6, 456},
                  {Gizmo_Mesh::Move, 462, 1368},
                  {Gizmo_Mesh::Rotate, 1830, 4488},
                  {Gizmo_Mesh::Scale, 6318, 1098},
                  {Gizmo_Mesh::Point_Light, 7416, 2394},
                  {Gizmo_Mesh::Dir_Light, 9810, 624},
                  {Gizmo_Mesh::Ambient_Light, 10434, 1818},
                  {Gizmo_Mesh::Spot_Light, 12252, 624},
                  {Gizmo_Mesh::Point_Force, 12876, 1818},
                  {Gizmo_Mesh::Line_Force, 14694, 2010},
                  {Gizmo_Mesh::Torus_Force, 16704, 5586},
                  {Gizmo_Mesh::Vector_Force, 22290, 102},
                  {Gizmo_Mesh::Vector_Force_Line, 22392, 18},
                  {Gizmo_Mesh::Bbox, 22410, 216},
                  {Gizmo_Mesh::Shape, 22626, 5016}};
    // Meshes missing from the table are expected to keep a zero range.
    std::array<Mesh_Range, GIZMO_MESH_COUNT> want{};
    // Each first is the previous first plus its count: 0 + 6 = 6, 6 + 456 = 462, and so on up to
    // 22626 + 5016 = 27642, the buffer's size.
    for (const auto& r : ranges) want[size_t(r.mesh)] = {r.first, r.count};
    for (size_t i = 0; i < GIZMO_MESH_COUNT; ++i) {
        EXPECT_EQ(o.mesh_ranges[i].first, want[i].first) << i;
        EXPECT_EQ(o.mesh_ranges[i].count, want[i].count) << i;
    }
    EXPECT_EQ(o.vertices.size(), 27642u);
    EXPECT_EQ(lines.points.size(), 12u + 700u + 12u + 406u + 110u + 300u + 110u + 300u + 304u + 632u + 30u + 5u + 72u + 843u)
        << "move, rotate, scale, the four lights, the three forces, the vector force box and arrow, the box, then the shape";
    EXPECT_EQ(lines.points.size(), 3836u);
    const auto shape = mesh(Gizmo_Mesh::Shape);
    // 2993 = 3836 - 843, and the last stripe, 3834, names the second-to-last point.
    EXPECT_EQ(stripe_index(shape[72]), 2993) << "the shape's points come last";
    EXPECT_EQ(stripe_index(shape.back()), 3834);
    for (const Vertex& v : mesh(Gizmo_Mesh::Plane)) EXPECT_EQ(std::bit_cast<uint32_t>(v[3]), 0x3f800000u);
    EXPECT_EQ(check_gizmo_vertices(o, lines), "");
}

TEST_F(Generated, TheCheckRefusesRangesOffTheQuadsAndFarStripes) {
    // Moving a range by 3 leaves it off the six-entry quads, which the check must reject; moving
    // it back afterwards restores the valid state for the cases below.
    o.mesh_ranges[size_t(Gizmo_Mesh::Rotate)].first += 3;
    EXPECT_NE(check_gizmo_vertices(o, lines), "");
    o.mesh_ranges[size_t(Gizmo_Mesh::Rotate)].first -= 3;
    Line_Points far = lines;
    far.points.resize(70000, {0, 0, 0, 1});
    // A stripe index of 65536 must be rejected even when the points exist.
    far.largest_index = 65536;
    EXPECT_NE(check_gizmo_vertices(o, far), "");
    Line_Points short_of_points = lines;
    // Keeping just largest_index + 1 points drops the point that the last segment ends on.
    short_of_points.points.resize(size_t(lines.largest_index) + 1);
    EXPECT_NE(check_gizmo_vertices(o, short_of_points), "") << "a segment's second point is missing";
}

TEST_F(Generated, TheLitArrowCarriesItsNormals) {
    const auto arrow = mesh(Gizmo_Mesh::Arrow_Normals);
    // 456 entries hold 228 vertices, each stored as a position then a normal; the first 180
    // entries are the 90 head vertices.
    for (size_t i = 0; i < arrow.size(); ++i) EXPECT_EQ(entry_mode(arrow[i]), i < 180 ? 2 : 4) << i;
    const auto normal = [&](size_t vertex) { return arrow[2 * vertex + 1]; };
    const auto position = [&](size_t vertex) { return arrow[2 * vertex]; };
    for (size_t k = 0; k < 16; ++k) {
        // Ring point k sits at angle k·2π/16, so its normal's radial part follows cos and sin of
        // a, with a fixed z tilt.
        const float a = float(k) * 2 * std::numbers::pi_v<float> / 16;
        expect_xyz(normal(3 * k), {0, 0, 0}, "tip");
        expect_xyz(normal(3 * k + 1), {0.95783f * std::cos(a), 0.95783f * std::sin(a), 0.28735f},
                   "ring normal " + std::to_string(k), 1e-4f);
    }
    // Vertices 48 to 89 are the head's base fan, and 186 to 227 the shaft's end cap, all facing
    // -z.
    for (size_t v = 48; v < 90; ++v) expect_xyz(normal(v), {0, 0, -1}, "head base");
    for (size_t v = 186; v < 228; ++v) expect_xyz(normal(v), {0, 0, -1}, "shaft cap");
    // The shaft's vertices begin at 90, just after the head's.
    expect_xyz(position(90), {0.03f, 0, 0.105f}, "the shaft starts at the top ring");
    // Segment 0 ends at θ1 and segment 1 starts there: the same edge, two normals.
    expect_xyz(normal(90 + 2), {0.92843f, 0.37114f, -0.0167f}, "θ1, first segment", 1e-3f);
    expect_xyz(normal(96), {0.91893f, 0.39406f, -0.0167f}, "θ1, second segment", 1e-3f);
}

TEST_F(Generated, TheMoveGizmoHasItsPartsInOrder) {
    const auto move = mesh(Gizmo_Mesh::Move);
    const struct {
        size_t entries;
        int32_t mode;
    } parts[] = {{108, 0x200},     {108, 0x401},     {108, 0x802},     {108, 0x43},       {108, 0x83},
                 {108, 0x103},     {36, 0x3c000},    {36, 0x3c001},    {36, 0x3c002},     {90, 0x1f4},
                 {90, 0x1ed},      {90, 0x1de},      {90, 0x20000b},   {90, 0x200013},    {90, 0x200023},
                 {6, 0x2200},      {6, 0x2401},      {6, 0x2802},      {6, 0x2040},       {6, 0x2081},
                 {6, 0x2102},      {6, 0x1001f4},    {6, 0x300008},    {6, 0x1001ed},     {6, 0x300011},
                 {6, 0x1001de},    {6, 0x300022}};
    // Parts lie back to back: six of 108, three of 36 (to 756), six of 90 (to 1296) and twelve of
    // 6, 1368 in all.
    size_t at = 0;
    for (size_t p = 0; p < std::size(parts); ++p) {
        for (size_t i = 0; i < parts[p].entries; ++i)
            ASSERT_EQ(entry_mode(move[at + i]), parts[p].mode) << "part " << p + 1 << " entry " << i;
        at += parts[p].entries;
    }
    EXPECT_EQ(at, move.size());
    const auto extent = [&](size_t first, size_t count, size_t axis) {
        std::array<float, 2> r{1e9f, -1e9f};
        for (size_t i = first; i < first + count; ++i) r = {std::min(r[0], move[i][axis]), std::max(r[1], move[i][axis])};
        return r;
    };
    for (size_t axis = 0; axis < 3; ++axis) {
        // The three heads start at 756 and span 1.0 to 1.24 along their own axis; the boxes at 648
        // reach 0.66.
        const auto head = extent(756 + 90 * axis, 90, axis);
        EXPECT_NEAR(head[0], 1.0f, 1e-5) << "head " << axis;
        EXPECT_NEAR(head[1], 1.24f, 1e-5) << "head " << axis;
        EXPECT_NEAR(extent(648 + 36 * axis, 36, axis)[1], 0.66f, 1e-5) << "box " << axis;
    }
    // Handles: the YZ bracket lies in x = 0 (up to the bars' thickness) near [0.25, 0.49]².
    const auto yz = extent(0, 108, 0);
    EXPECT_LT(std::max(std::abs(yz[0]), std::abs(yz[1])), 0.005f);
    const Vec3f ends[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}};
    const uint32_t colours[] = {LINE_RED, LINE_WHITE, LINE_GREEN, LINE_WHITE, LINE_BLUE, LINE_WHITE};
    for (size_t i = 0; i < 6; ++i) {
        expect_xyz(lines.points[2 * i], {0, 0, 0}, "axis line start");
        expect_xyz(lines.points[2 * i + 1], ends[i], "axis line end");
        EXPECT_EQ(point_colour(lines.points[2 * i]), colours[i]) << i;
        // The mesh's last 36 entries are the six axis strips, whose points are the buffer's first
        // twelve, so strip i starts at 2i.
        EXPECT_EQ(stripe_index(move[move.size() - 36 + 6 * i]), int32_t(2 * i)) << i;
    }
}

TEST_F(Generated, TheRotateGizmoEndsInSevenClosedRings) {
    const auto rotate = mesh(Gizmo_Mesh::Rotate);
    const struct {
        size_t first, entries;
        int32_t mode;
    } parts[] = {{0, 138, 0xdc00}, {138, 138, 0x15c00}, {276, 6, 0x25c00}, {282, 12, 0x7c00}, {294, 36, 0x1001fc}};
    for (const auto& p : parts)
        for (size_t i = p.first; i < p.first + p.entries; ++i) ASSERT_EQ(entry_mode(rotate[i]), p.mode) << i;
    for (size_t i = 282; i < 294; ++i) EXPECT_EQ(rotate[i][2], 0.0f) << "the two-sided square lies at z = 0";
    const int32_t ring_modes[] = {0xc01fc, 0x4101c, 0x40020, 0x24082d, 0x240011, 0x440436, 0x44000a};
    for (size_t r = 0; r < 7; ++r) {
        // Each ring is 100 points, 99 segments, 594 entries, after 330 leading entries; its points
        // start at 12 + 100r, after the move gizmo's 12.
        const size_t first = 330 + 594 * r;
        EXPECT_EQ(entry_mode(rotate[first]), ring_modes[r]) << r;
        EXPECT_EQ(entry_mode(rotate[first + 593]), ring_modes[r]) << r;
        const size_t p0 = 12 + 100 * r;
        EXPECT_EQ(stripe_index(rotate[first]), int32_t(p0)) << r;
        // The last segment names point p0 + 98 and ends on p0 + 99, which must equal p0.
        EXPECT_EQ(stripe_index(rotate[first + 593]), int32_t(p0 + 98)) << r;
        expect_xyz(lines.points[p0 + 99], xyz(lines.points[p0]), "ring " + std::to_string(r) + " closes");
    }
    EXPECT_EQ(rotate.size(), 330u + 7 * 594);
}

}  // namespace
}  // namespace overlay
