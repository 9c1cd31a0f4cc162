#pragma once
// The handles of the node-specific gizmos: the torus force's strength arrows and the
// force-field previews' slice handles, picked after the transform gizmos and dragged
// after them. The results stay in `specific_manips` for the drawing and the write-back.

#include "fumorant2/overlay/manip_frame.h"

namespace overlay {

// Hover flags of every record of `specific_manips`; `drag_under_way` when any record of
// either array was dragging as the frame began.
void pick_specific_manips(Context& overlay, const Frame& f, bool drag_under_way);

// Carries the strength and slice drags forward.
void drag_specific_manips(Context& overlay, const Frame& f, const Manip_Input& in);

// Where the torus's ring lies at `angle` radians about its axis.
Vec3 torus_ring_point(const Manip& m, double angle);

// The centre of the box face that holds the slice handle of `axis`.
Vec3 slice_handle_point(const Manip& m, int axis);

}  // namespace overlay
