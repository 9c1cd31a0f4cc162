#pragma once
// Where the gizmo pass puts its pieces on the screen.

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

// The matrix that turns the plane template's square (corners at +-1) into a square of
// 77.777 pixels (`big`) or 35 pixels across, centred on `point` as the camera sees it.
Mat4 manipdot_pvm(const Context& overlay, const Vec3& point, double width, double height, bool big);

// Sets up the dot program for one dot: the depth test off, `PVM`, `mode` (3 the big
// transparent dot, else 0) and a white `color`. The program must be in use; draws nothing.
void draw_manipdot(Context& overlay, const Vec3& point, double width, double height, bool big);

}  // namespace overlay
