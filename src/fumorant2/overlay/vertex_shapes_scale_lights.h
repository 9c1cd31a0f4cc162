#pragma once
// The scale gizmo's mesh and the four light gizmos' meshes, in a unit gizmo space around
// the origin: the scale axes end at distance 1, a light's circles have radius 1 or 0.8.

#include "fumorant2/overlay/vertex_shapes.h"

namespace overlay {

// Bits of the scale program's mode word and hover mask; bits 0 and 1 hold the axis.
enum Scale_Flag : int32_t {
    MANIP_SCALE_MASK_HOVER_NONE = 1 << 2,
    MANIP_SCALE_MASK_HOVER_X = 1 << 3,
    MANIP_SCALE_MASK_HOVER_Y = 1 << 4,
    MANIP_SCALE_MASK_HOVER_Z = 1 << 5,
    MANIP_SCALE_MASK_HOVER_FOREGROUND = 1 << 6,
    MANIP_SCALE_MASK_MOVING_X = 1 << 7,
    MANIP_SCALE_MASK_MOVING_Y = 1 << 8,
    MANIP_SCALE_MASK_MOVING_Z = 1 << 9,
    MANIP_SCALE_MASK_MOVING_C = 1 << 10,
    MANIP_SCALE_MASK_ALPHA_AXIS = 1 << 11,
    MANIP_SCALE_MASK_ALPHA = 1 << 12,
    MANIP_SCALE_MASK_GIZMO = 1 << 13,
    MANIP_SCALE_MASK_ALPHA_CORNER = 1 << 14,
    MANIP_SCALE_MASK_HOVER_XY = 1 << 15,
    MANIP_SCALE_MASK_HOVER_YZ = 1 << 16,
    MANIP_SCALE_MASK_HOVER_XZ = 1 << 17,
    MANIP_SCALE_MASK_HOVER_NXY = 1 << 18,
    MANIP_SCALE_MASK_HOVER_NYZ = 1 << 19,
    MANIP_SCALE_MASK_HOVER_NXZ = 1 << 20,
    MANIP_SCALE_MASK_ALPHA_AXIS_LINE = 1 << 21,
    MANIP_SCALE_MASK_LINE = 1 << 22,
    MANIP_SCALE_MASK_HOVER_HIGHLIGHT = 1 << 23,  // the white copies of the axis ends and strips
    MANIP_SCALE_MASK_CENTER_BOX = 1 << 24,
};

// Bits of the light programs' mode words. USE_LINE marks stripe entries; the ambient
// light's bit 2 marks its proxy cube instead.
enum Light_Flag : int32_t {
    MANIP_POINT_LIGHT_USE_LINE = 1 << 2,
    MANIP_POINT_LIGHT_LOOK_AT_CIRCLE = 1 << 3,
    MANIP_POINT_LIGHT_DOWN_TO_GROUND = 1 << 4,
    MANIP_POINT_LIGHT_GROUND_CROSS = 1 << 5,
    MANIP_DIR_LIGHT_USE_LINE = 1 << 2,
    MANIP_DIR_LIGHT_LOOK_AT_CIRCLE = 1 << 3,
    MANIP_AMBIENT_LIGHT_SPHERE = 1 << 2,
    MANIP_SPOT_LIGHT_USE_LINE = 1 << 2,
    MANIP_SPOT_LIGHT_LOOK_AT_CIRCLE = 1 << 3,
};

inline constexpr uint32_t LINE_LIGHT_YELLOW = 0xff70d3ff;
inline constexpr uint32_t LINE_GREY = 0xff787878;

// Each builds its mesh, appending its line points to `lines`, and places it in the
// record under its own `Gizmo_Mesh`.
void generate_scale_manip_vertices(Context& overlay, Line_Points& lines);
void generate_point_light_manip_vertices(Context& overlay, Line_Points& lines);
void generate_dir_light_manip_vertices(Context& overlay, Line_Points& lines);
void generate_ambient_light_manip_vertices(Context& overlay, Line_Points& lines);
void generate_spot_light_manip_vertices(Context& overlay, Line_Points& lines);

}  // namespace overlay
