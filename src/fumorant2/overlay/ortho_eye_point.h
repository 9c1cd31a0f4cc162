#pragma once
// Where the light and force gizmos look from. An orthographic camera has no eye: the
// gizmos that shade by view rays or split at a silhouette take a point at the camera's
// orthographic width from the gizmo, on the way to the spot of the camera plane that
// covers it.

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

// The camera position with a perspective camera; with an orthographic one the point at
// distance `orthographic_width` from `p` towards the camera plane, with the pass's
// (jittered) view-projection.
Vec3 ortho_eye_point(const Context& overlay, const Mat4& view_projection, const Vec3& p);

}  // namespace overlay
