/*
 * Resizes the manipulator arrays, clears hover and drag state across both arrays and the context,
 * and sets each record's `screen_scale` from this frame's camera and viewport.
 */
#include "fumorant2/overlay/overlay_context.h"

#include <cmath>

namespace overlay {

void set_manip_count(std::vector<Manip>& manips, size_t count) { manips.resize(count); }

void reset_manip_interaction(Context& overlay) {
    for (std::vector<Manip>* manips : {&overlay.manips, &overlay.specific_manips})
        for (Manip& m : *manips) {
            m.axis_hot = {};
            m.center_hot = m.handle_hot = m.hovered = m.dragging = false;
        }
    overlay.hovered = overlay.transform_hovered = false;
}

void update_manip_scale(Context& overlay, tessel::Rect viewport, double ui_scale) {
    const double diagonal = std::sqrt(double(viewport.w) * viewport.w + double(viewport.h) * viewport.h);
    const auto scale = [&](Manip& m) {
        // Orthographic: 0.0504 times the width, the same at every distance. Perspective: distance
        // from the camera times 140 over the viewport diagonal, times fov/60. At distance 10 in a
        // 1920×1080 viewport (diagonal ≈ 2203) at 60°, t ≈ 0.635.
        double t = overlay.orthographic_width * 140 * 0.00036;
        if (!overlay.orthographic) {
            const double dx = m.position[0] - overlay.camera_position[0];
            const double dy = m.position[1] - overlay.camera_position[1];
            const double dz = m.position[2] - overlay.camera_position[2];
            t = std::sqrt(dx * dx + dy * dy + dz * dz) * 140 / diagonal * (overlay.field_of_view / 60);
        }
        m.screen_scale = overlay.size_factor * ui_scale * t;
    };
    for (Manip& m : overlay.manips) scale(m);
    for (Manip& m : overlay.specific_manips) scale(m);
}

}  // namespace overlay
