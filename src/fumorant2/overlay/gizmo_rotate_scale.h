#pragma once
// What the rotate and scale gizmos need besides the move gizmo's placement: their hover
// masks, the matrices of the rotate gizmo's swept arc and of the sphere's outline, and the
// point the rings are seen from.

#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

// The bits of the rotate mesh a manipulator shows for its hover and drag state.
int32_t rotate_hover_mask(const Manip& manip);
// The bits of the scale mesh: hover bits while idle, the moving bits of a drag.
int32_t scale_hover_mask(const Manip& manip);

// The ring a drag turns, or the z ring when none is dragged: 0, 1 or 2.
int arc_ring(const Manip& manip);

// Where the rings are seen from: the camera, or in orthographic projection the point of
// the gizmo's own viewing ray (through `view_projection`) at the view width's distance.
Vec3 ring_eye(const Context& camera, const Manip& manip, const Mat4& view_projection);

// The arc's ring frame placed at the gizmo: its local xy plane into the plane of the ring,
// scaled by the gizmo size.
Mat4 arc_model(const Manip& manip);
// The arrow of the arc at `angle` on the ring: local z = -1 lands on the ring, 0.15 sizes
// thick, along the ring's tangent.
Mat4 arc_arrow_model(const Manip& manip, double angle);
// The unit circle of the xy plane onto the outline of the sphere of the gizmo's size as
// seen from `eye`.
Mat4 whole_ring_model(const Manip& manip, const Vec3& eye);

}  // namespace overlay
