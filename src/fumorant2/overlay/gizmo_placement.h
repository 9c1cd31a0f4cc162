#pragma once
// Where the gizmo pass puts its pieces on the screen: the jittered view of each overlay
// pass, the view's side planes, screen segments, arrow heads, depth-pulled matrices, the
// move gizmo's hover mask and the centre dots.

#include <array>
#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/overlay/ray_geometry.h"

namespace overlay {

// The view-projection of overlay pass `sample` (taken modulo 4): the image shifted by a
// fraction of a pixel, so that the four passes average to an anti-aliased picture.
Mat4 jittered_view_projection(const Mat4& view_projection, int64_t sample, double width, double height);

// The normals of the view's bottom, right, top and left planes through the camera,
// pointing out of the view. An orthographic camera has no side planes: all four are zero,
// and whatever clips against them skips them.
std::array<Vec3, 4> side_plane_normals(const Context& camera, double width, double height);

// The part of a world segment that lies on the screen and in front of the camera.
struct Screen_Segment {
    bool found = false;
    std::array<Ndc, 2> screen{};
    std::array<Vec3, 2> world{};
};
// The side planes pass through `eye` and the part kept lies in front of it; without it,
// the camera's position.
Screen_Segment clip_segment_to_screen(const Vec3& a, const Vec3& b, const Mat4& view_projection,
                                      const Context& camera, const Vec3& eye, double width, double height);
inline Screen_Segment clip_segment_to_screen(const Vec3& a, const Vec3& b, const Mat4& view_projection,
                                             const Context& camera, double width, double height) {
    return clip_segment_to_screen(a, b, view_projection, camera, camera.camera_position, width, height);
}

// The part of a segment in front of the camera: B, then A, then where it crosses the
// plane through `plane_point` with `plane_normal`; the first two of those that lie in
// front of `eye`. Both zero when fewer than two do.
std::array<Vec3, 2> clip_segment_in_front(const Vec3& a, const Vec3& b, const Context& camera, const Vec3& plane_point,
                                          const Vec3& plane_normal, const Vec3& eye);
inline std::array<Vec3, 2> clip_segment_in_front(const Vec3& a, const Vec3& b, const Context& camera,
                                                 const Vec3& plane_point, const Vec3& plane_normal) {
    return clip_segment_in_front(a, b, camera, plane_point, plane_normal, camera.camera_position);
}

// The model matrix of the move gizmo's arrow head on a world axis: pushed out and shrunk
// a little as the axis turns across the view.
Mat4 arrow_head_matrix(const Context& camera, const Manip& manip, const Vec3& axis);

// The unjittered view-projection times `model`, depth-tested as if it stood one gizmo
// size nearer the camera; x, y and w are those of the plain product.
Mat4 depth_offset_pvm(const Context& camera, const Manip& manip, const Mat4& model);

// The bits of the move mesh a manipulator shows for its hover and drag state.
int32_t move_hover_mask(const Manip& manip);

// The matrix that turns the plane template's square (corners at +-1) into a square of
// 77.777 pixels (`big`) or 35 pixels across, centred on `point` as the camera sees it.
Mat4 manipdot_pvm(const Context& overlay, const Vec3& point, double width, double height, bool big);

// Sets up the dot program for one dot: the depth test off, `PVM`, `mode` (3 the big
// transparent dot, else 0) and a white `color`. The program must be in use; draws nothing.
void draw_manipdot(Context& overlay, const Vec3& point, double width, double height, bool big);

}  // namespace overlay
