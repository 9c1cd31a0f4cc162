#pragma once
// The meshes of the arrow, the move gizmo and the rotate gizmo, in a unit gizmo space:
// the axes are the model axes and an axis ends at distance 1.

#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

// Bits of the move program's mode word and hover mask.
enum Move_Flag : int32_t {
    MANIP_MASK_HOVER_NONE = 1 << 2,
    MANIP_MASK_HOVER_X = 1 << 3,
    MANIP_MASK_HOVER_Y = 1 << 4,
    MANIP_MASK_HOVER_Z = 1 << 5,
    MANIP_MASK_HOVER_XY = 1 << 6,
    MANIP_MASK_HOVER_YZ = 1 << 7,
    MANIP_MASK_HOVER_XZ = 1 << 8,
    MANIP_MASK_HOVER_NXY = 1 << 9,
    MANIP_MASK_HOVER_NYZ = 1 << 10,
    MANIP_MASK_HOVER_NXZ = 1 << 11,
    MANIP_MASK_HOVER_FOREGROUND = 1 << 12,
    MANIP_MASK_ALPHA = 1 << 13,
    MANIP_MASK_MOVING_X = 1 << 14,
    MANIP_MASK_MOVING_Y = 1 << 15,
    MANIP_MASK_MOVING_Z = 1 << 16,
    MANIP_MASK_MOVING_C = 1 << 17,
    MANIP_MASK_ALPHA_AXIS = 1 << 18,
    MANIP_MASK_MOVING_LINE = 1 << 19,
    MANIP_MASK_LINE = 1 << 20,
    MANIP_MASK_HOVER_HIGHLIGHT = 1 << 21,  // the white copies of heads and axis lines
};

// The plane handles' placement: half size, turned into the YZ plane (x' = -z), into the
// XZ plane (y' = -z), or kept in the XY plane.
Mat4f plane_x_transform();
Mat4f plane_y_transform();
Mat4f plane_z_transform();

// The cube [-1, 1]³ as a box of half extents (hx, hy, hz) centred on (cx, cy, cz).
Mat4f box_transform(float hx, float hy, float hz, float cx, float cy, float cz);

// The lit arrow along +z, each vertex followed by its normal: head (mode 2) then shaft
// (mode 4).
Vertices generate_arrow_vertices_normals_head();
Vertices generate_arrow_vertices_normals_shaft();

Vertices generate_move_manip_vertices(Line_Points& lines);

// A cylinder of radius 0.06 from z = 0 down to z = -1, closed at the bottom.
Vertices generate_arrow_light_shaft_vertices();
Vertices generate_rotate_manip_vertices(Line_Points& lines);

}  // namespace overlay
