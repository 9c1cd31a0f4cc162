#pragma once
// The point and line force gizmo meshes in a unit space around the origin: a proxy cube
// over which the force's program ray-casts its volume, and force-blue line strips (and,
// for the line force, two arrow heads) that the program places with its own matrices.

#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

inline constexpr uint32_t LINE_FORCE_BLUE = 0xfffec073;

// Bits of the point force program's mode word.
enum Point_Force_Flag : int32_t {
    MANIP_POINT_FORCE_USE_LINE = 1 << 2,
    MANIP_POINT_FORCE_SPHERE = 1 << 3,
};

// Bits of the line force program's mode word.
enum Line_Force_Flag : int32_t {
    MANIP_LINE_FORCE_USE_LINE = 1 << 2,
    MANIP_LINE_FORCE_SPHERE = 1 << 3,
    MANIP_LINE_FORCE_CIRCLE_FROM = 1 << 4,
    MANIP_LINE_FORCE_CIRCLE_TO = 1 << 5,
    MANIP_LINE_FORCE_PUSH_ARROW = 1 << 6,
    MANIP_LINE_FORCE_PUSH_ARROW_HEAD = 1 << 7,
    MANIP_LINE_FORCE_TWIST_ARROW = 1 << 8,
    MANIP_LINE_FORCE_TWIST_ARROW_HEAD = 1 << 9,
    MANIP_LINE_FORCE_AXIS = 1 << 10,
};

// Each builds its mesh, with its strips' points appended to `lines`, and places it in the
// record's tables.
// `Point_Force`: the proxy cube, then the three great circles of the unit sphere.
void generate_point_force_manip_vertices(Context& overlay, Line_Points& lines);
// `Line_Force`: the proxy cube, the push and twist heads, the two end rings, the push
// shaft, the axis and the twist arc.
void generate_line_force_manip_vertices(Context& overlay, Line_Points& lines);

}  // namespace overlay
