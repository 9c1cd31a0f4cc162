#pragma once
// The toroidal force gizmo mesh in a unit space around the origin: the ring is the unit
// circle of the XY plane. Twist, repel and push parts are stored once per quarter turn
// (and the repel heads once per spoke); the torus force program tells them apart by the
// position bits of their mode word and turns them into place.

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

}  // namespace overlay
