#pragma once
// The mouse ray of the viewing camera, world points on the screen, and the ray tests the
// gizmos are picked with. Viewport pixels have y up from the bottom edge; NDC run from
// -1 to 1; "scaled NDC" are NDC times the camera's `ortho_extent`.

#include <array>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

struct Ray {
    Vec3 origin{};
    Vec3 direction{};  // unit length
};

using Ndc = std::array<double, 2>;

// The viewport pixel (y up) of window pixel `mouse` (y down) and its NDC.
Ndc viewport_pixels(tessel::Rect viewport, std::array<double, 2> mouse);
Ndc pixels_to_ndc(Ndc pixels, double width, double height);

Ray mouse_ray(const Context& camera, Ndc ndc, double width, double height);
Ray mouse_ray_scaled(const Context& camera, Ndc scaled_ndc, double width, double height);

// Not finite for a point in the camera's plane.
Ndc project_ndc(const Context& camera, const Vec3& point);
Ndc project_scaled_ndc(const Context& camera, const Vec3& point);
Ndc project_pixels(const Context& camera, const Vec3& point, double width, double height);

// The distance along a unit `direction` to the solid between the disc of radius `ra` at
// `a` and that of radius `rb` at `b`; -1 when the ray misses (values <= 0 are misses).
double intersect_ray_capped_cone(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b, double ra,
                                 double rb);

// The nearest positive distance to the torus around the z axis with ring radius
// `major` and tube radius `minor`; -1 when there is none.
double intersect_ray_torus(const Vec3& origin, const Vec3& direction, double major, double minor);

// The three arrows of a move gizmo: per axis its distance (the largest finite double
// when missed) and whether it is hit; `nearest` the smallest distance. With `local` the
// axes turn with the gizmo's `rotation`.
struct Arrow_Pick {
    std::array<double, 3> distance{};
    std::array<bool, 3> hit{};
    double nearest = 0;
};
Arrow_Pick pick_move_arrows(const Manip& manip, const Ray& ray, bool local);

// The three plane handles, in the order XY, YZ, XZ.
struct Plane_Pick {
    double nearest = 0;
    std::array<bool, 3> hit{};
    bool any = false;
};
Plane_Pick pick_plane_handles(const Manip& manip, const Ray& ray, bool local);

// The axis whose line from the centre to the arrow tip passes nearest the mouse on screen,
// within 30 pixels, becomes the manipulator's only `axis_hot` flag; ties keep the earlier
// axis. Whether one did.
bool pick_axis_lines(const Context& camera, Manip& manip, const Ray& ray, Ndc mouse_pixels, double width,
                     double height, bool local);

// How far along the projected `axis` (a world direction, scaled by the gizmo) the mouse
// has gone from the projected centre, against where it started, all in scaled NDC. Not
// finite for a start on the centre or across the axis: callers keep the start away.
double axis_drag_ratio(const Context& camera, const Manip& manip, const Vec3& axis, Ndc start, Ndc current,
                       Ndc centre);

// The gizmo's axis k in the world: turned by `rotation` when `local`.
Vec3 gizmo_axis(const Manip& manip, int k, bool local);

}  // namespace overlay
