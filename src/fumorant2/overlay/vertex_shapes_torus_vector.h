#pragma once
// The toroidal and vector force gizmo meshes in a unit space around the origin. The torus
// ring is the unit circle of the XY plane; its twist, repel and push parts are stored once
// per quarter turn (and the repel heads once per spoke), and the torus force program tells
// them apart by the position bits of their mode word and turns them into place. The vector
// force box is the cube [-1, 1]³, and the field previews' line arrow spans x from -1 to 1.

#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

// Bits of the torus force program's mode word.
enum Torus_Force_Flag : int32_t {
    MANIP_TORUS_FORCE_USE_LINE = 1 << 2,
    MANIP_TORUS_FORCE_SPHERE = 1 << 3,
    MANIP_TORUS_FORCE_TWIST_ARROW = 1 << 4,
    MANIP_TORUS_FORCE_TWIST_ARROW_HEAD = 1 << 5,
    MANIP_TORUS_ARROW_POSITIONS = 3 << 6,  // quarter turn p of a twist or repel part
    MANIP_TORUS_FORCE_REPEL_ARROW = 1 << 8,
    MANIP_TORUS_FORCE_REPEL_ARROW_HEAD = 1 << 9,
    MANIP_TORUS_FORCE_PUSH_ARROW = 1 << 10,
    MANIP_TORUS_FORCE_PUSH_ARROW_HEAD = 1 << 11,
    MANIP_TORUS_ARROW_POSITIONS2 = 3 << 12,  // spoke q of a repel head within its quarter
};

// `Torus_Force`: the proxy cube, the twist heads, the sixteen repel heads, the push head,
// then the torus ring, the four twist rings, the four repel spoke groups and the push ring.
void generate_torus_force_manip_vertices(Context& overlay, Line_Points& lines);

// Bits of the vector force programs' mode word: the box's, and the line arrow's.
enum Vector_Force_Flag : int32_t {
    MANIP_VECTOR_FORCE_USE_LINE = 1 << 2,
    MANIP_VECTOR_FORCE_PLANE = 1 << 4,
    MANIP_VECTOR_FORCE_AXIS_X = 1 << 5,
    MANIP_VECTOR_FORCE_AXIS_Y = 1 << 6,
    MANIP_VECTOR_FORCE_AXIS_Z = 1 << 7,
    MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_X = 1 << 8,
    MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_Y = 1 << 9,
    MANIP_VECTOR_FORCE_HOVER_HIGHLIGHT_Z = 1 << 10,
};

// `Vector_Force`: the slice plane's square at z = -1 facing both ways, the cube [-1, 1]³'s
// twelve edges, each flagged with the two axes square to it, then the three axis lines.
void generate_vector_force_manip_vertices(Context& overlay, Line_Points& lines);
// `Vector_Force_Line`: a flat arrow along x, its head at -x.
void generate_vector_force_line_vertices(Context& overlay, Line_Points& lines);

}  // namespace overlay
