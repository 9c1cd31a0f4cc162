#pragma once
// The gizmo meshes as the overlay programs read them: triangle entries of four 32-bit
// lanes (x, y, z and a mode word in w, or a stripe's line-point index in z) and line
// points (x, y, z and an RGBA8 colour in w). Everything is generated once at start-up
// into the overlay record's `vertices`, its ranges in `mesh_ranges`, and one shared
// array of line points that goes to the line buffer.
//
//   Line_Points lines = generate_gizmo_vertices(overlay);
//   if (const std::string fault = check_gizmo_vertices(overlay, lines); !fault.empty()) ...

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

using Vertex = std::array<float, 4>;
using Vertices = std::vector<Vertex>;
using Vec3f = std::array<float, 3>;
using Mat4f = std::array<float, 16>;  // column-major

inline float mode_bits(int32_t mode) { return std::bit_cast<float>(mode); }
inline int32_t entry_mode(const Vertex& v) { return std::bit_cast<int32_t>(v[3]); }
inline int32_t stripe_index(const Vertex& v) { return std::bit_cast<int32_t>(v[2]); }
inline uint32_t point_colour(const Vertex& v) { return std::bit_cast<uint32_t>(v[3]); }

// Line colours, RGBA8 with red in the lowest byte.
inline constexpr uint32_t LINE_RED = 0xff462dff;
inline constexpr uint32_t LINE_GREEN = 0xff02aa1c;
inline constexpr uint32_t LINE_BLUE = 0xffff8900;
inline constexpr uint32_t LINE_WHITE = 0xffffffff;

// The shared line points and where the next strip begins.
struct Line_Points {
    Vertices points;
    size_t start = 0;
    int64_t largest_index = -1;  // the largest first-point index a stripe entry holds
};

Mat4f mat4f_identity();
Mat4f mat4f_multiply(const Mat4f& a, const Mat4f& b);
Mat4f mat4f_translation(float x, float y, float z);
Mat4f mat4f_scale(float x, float y, float z);
// A turn by `angle` radians about the unit `axis`.
Mat4f mat4f_rotation(float angle, const Vec3f& axis);

// Places each entry of `src` with `m` (w included: a w of 0 is a direction and is not
// moved), divides by the resulting w unless it is 0, and appends it with `mode` in w.
void append_data(Vertices& dst, std::span<const Vertex> src, const Mat4f& m, int32_t mode);

// Turns the points from `lines.start` on into one strip: each point placed with `m` and
// coloured, and each segment appended to `dst` as six stripe entries copying the
// template's corners. The next strip starts after this one.
void append_data_line(Vertices& dst, Line_Points& lines, const Mat4f& m, uint32_t colour, int32_t mode,
                      std::span<const Vertex> plane_template);

// Appends the points as one strip with the identity transform.
void append_strip(Vertices& dst, Line_Points& lines, std::span<const Vec3f> points, uint32_t colour, int32_t mode,
                  std::span<const Vertex> plane_template);

// Appends a mesh to the record's `vertices` and records where it lies.
void place_vertex_data(Context& overlay, std::span<const Vertex> data, Gizmo_Mesh mesh);

// The square [-1, 1]² at z = -1, front to -z, w the float 1: the stripe template.
Vertices generate_plane_vertices();
// The same square, front to +z.
Vertices generate_plane_flipped_vertices();
// The cube [-1, 1]³, every front outward.
Vertices generate_cube_vertices();

// The plane handle's bracket in the square [0.5, 0.98]² of the XY plane, with a short or
// a long diagonal, and the triangles that fill the corner up to each diagonal.
struct Corner_Vertices {
    Vertices short_bracket;
    Vertices long_bracket;
    Vertices short_fill;
    Vertices long_fill;
};
Corner_Vertices generate_corner_vertices();

// A cone of 16 sides, tip (0, 0, 0.24), base radius 0.072 at z = 0.
Vertices generate_arrow_head_vertices();

// The 100 points of a circle of `radius` about `centre` in the plane of the coordinate
// axes u and v, at the angles (k / 99) · π · 2: the last point repeats the first up to
// rounding, so the strip closes without a segment back. A half ring runs from 0 to π.
std::array<Vec3f, 100> ring_points(int axis_u, int axis_v, float radius, const Vec3f& centre, bool half = false);

// The segment s → e as three strips: opaque pink quarters at both ends, a faint grey half
// between them.
void add_line(Line_Points& lines, const Vec3f& s, const Vec3f& e, Vertices& mesh);

// The cube's twelve edges, each by `add_line`.
Vertices generate_bbox_vertices(Line_Points& lines);

// Every mesh in its order, into the record's `vertices` and `mesh_ranges`; returns the
// line points.
Line_Points generate_gizmo_vertices(Context& overlay);

// What is wrong with the generated tables, or empty: every range must start and span
// whole multiples of six entries (stripe corners come from the entry index), and every
// stripe's segment must lie in the line points and within the 16 bits the programs read.
std::string check_gizmo_vertices(const Context& overlay, const Line_Points& lines);

}  // namespace overlay
