#pragma once
// The emission shape gizmo's mesh, shared by every primitive: two proxy cubes over which
// the shape program ray-casts the primitive's silhouette, and unit-sized wireframe groups
// (sphere circles, box edges, cylinder and tube rims, the torus ring and small circles,
// the spiral's parameter line) that the program shows and reshapes by primitive.

#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

// Bits of the shape program's mode word.
enum Shape_Flag : int32_t {
    MANIP_SHAPE_SPHERE = 1 << 1,  // also on both proxy cubes, where the cube flags win
    MANIP_SHAPE_BOX = 1 << 2,
    MANIP_SHAPE_BOX_ROUNDED_SQUARE = 1 << 3,  // no entry of the mesh carries the two
    MANIP_SHAPE_BOX_ROUNDED_CIRCLE = 1 << 4,  // rounded-box flags
    MANIP_SHAPE_TRIANGLE_CUBE = 1 << 5,
    MANIP_SHAPE_CYLINDER = 1 << 6,
    MANIP_SHAPE_TORUS = 1 << 7,
    MANIP_SHAPE_MINICIRCLE = 7 << 8,  // 1 to 4: which of the torus's small circles; 0 the ring
    MANIP_SHAPE_TUBE = 1 << 11,
    MANIP_SHAPE_TRIANGLE_CUBE2 = 1 << 12,
    MANIP_SHAPE_SPIRAL = 1 << 13,
};

// `Shape`: builds the mesh, its strips' points appended to `lines`, and places it last.
void generate_shape_vertices(Context& overlay, Line_Points& lines);

}  // namespace overlay
