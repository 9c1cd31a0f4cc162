#pragma once
// What the picking and the drags of one frame share: the mouse in the viewport's spaces
// and the small questions every mode asks of a record.

#include <cmath>
#include <limits>

#include "fumorant2/overlay/overlay_manipulate.h"
#include "fumorant2/overlay/ray_geometry.h"

namespace overlay {

inline constexpr double NO_HIT = std::numeric_limits<double>::max();

struct Frame {
    tessel::Rect viewport;
    double width = 0, height = 0;
    Ndc pixels{};  // the mouse, y up
    Ndc ndc{};
    bool inside = false;
};

inline bool any_flag(const Manip& m) { return m.axis_hot[0] || m.axis_hot[1] || m.axis_hot[2] || m.center_hot; }
inline bool any_axis(const Manip& m) { return m.axis_hot[0] || m.axis_hot[1] || m.axis_hot[2]; }

inline double pixel_distance(const Context& overlay, const Frame& f, const Vec3& point) {
    const Ndc p = project_pixels(overlay, point, f.width, f.height);
    const double d = std::hypot(p[0] - f.pixels[0], p[1] - f.pixels[1]);
    return std::isnan(d) ? NO_HIT : d;
}

inline Ndc scaled(const Context& overlay, Ndc ndc) {
    return {ndc[0] * overlay.ortho_extent[0], ndc[1] * overlay.ortho_extent[1]};
}

// Kinds whose x ring turns about z with the record's `angle` and that have no y ring.
inline bool turned_rings(Manip_Kind kind) { return has_target_dots(kind); }

// Rotate mode: which rings face the camera, then the ring under the mouse.
void update_full_rings(const Context& overlay, Manip& m);
void pick_rotate(Context& overlay, const Frame& f, Manip& m);
void drag_rotate(Context& overlay, const Frame& f, const Manip_Input& in, Manip& m);

// Scale mode.
void pick_scale(Context& overlay, const Frame& f, Manip& m);
void drag_scale(Context& overlay, const Frame& f, const Manip_Input& in, Manip& m);

}  // namespace overlay
