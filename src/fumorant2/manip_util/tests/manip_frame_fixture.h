#pragma once
// The manipulators' frame driven as the viewport drives it: a camera looking down from +z
// at the origin, 800 × 600 pixels, 69.28 pixels per unit at the origin, the frame's input
// and the nodes' parameters read back.

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/manip_util/generate_manip.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/overlay/ray_geometry.h"

namespace fumorant2 {

using overlay::Manip_Input;

inline constexpr uint64_t VIEW_ID = 77;
inline constexpr double PIXELS_PER_UNIT = 400 / (10 * 0.57735026918962573);

inline void expect_near3(const Vec3d& a, const Vec3d& b, const char* what, double tolerance = 1e-4) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " [" << i << "]";
}

struct Manip_Frame : ::testing::Test {
    test_nodes::Project p;
    nodes::Node_Camera camera;  // the viewing camera: no node of the graph
    overlay::Context o;
    int64_t mode = 0;
    std::array<int32_t, 2> mouse{400, 300};

    Manip_Frame() {
        camera.position = {0, 0, 10};
        camera.forward = {0, 0, -1};
        camera.right = {1, 0, 0};
        camera.up = {0, 1, 0};
        camera.field_of_view = 60;
    }
    void activate(graph::Node* node) { p.ctx->active_node_id = node->id; }
    template <typename T>
    T* place(T* node, Vec3d position) {
        node->position = position;
        node->info->vtable.update(node);
        return node;
    }
    // The window pixel of a world point.
    std::array<int32_t, 2> pixel(const Vec3d& w) {
        return {int32_t(std::lround(400 + w[0] * PIXELS_PER_UNIT)), int32_t(std::lround(300 - w[1] * PIXELS_PER_UNIT))};
    }
    // The window pixel of any world point, through the overlay's view of the last frame.
    std::array<int32_t, 2> seen_at(const Vec3d& w) const {
        const overlay::Ndc p = overlay::project_pixels(o, w, 800, 600);
        return {int32_t(std::lround(p[0])), int32_t(std::lround(600 - p[1]))};
    }
    void frame(std::array<int32_t, 2> to, bool pressed = false, bool held = false, bool shift = false) {
        Manip_Input in{.mouse = to,
                       .mouse_delta = {to[0] - mouse[0], to[1] - mouse[1]},
                       .left_held = held || pressed,
                       .left_pressed = pressed,
                       .shift_only = shift,
                       .hot_id = VIEW_ID,
                       .active_id = held || pressed ? VIEW_ID : 0};
        mouse = to;
        generate_manip(o, nullptr, p.ctx,
                       {.id = VIEW_ID, .rect = {0, 0, 800, 600}, .camera = &camera, .built_in_camera = true, .mode = mode},
                       in);
    }
    // Presses on `from`, moves by `by` in `steps` frames, then one frame without movement.
    void drag(std::array<int32_t, 2> from, std::array<int32_t, 2> by, int steps = 1, bool shift = false) {
        frame(from);
        frame(from, true);
        for (int i = 1; i <= steps; ++i) frame({from[0] + by[0] * i / steps, from[1] + by[1] * i / steps}, false, true, shift);
        frame(mouse, false, true, shift);
    }
    void release() { frame(mouse); }
};

}  // namespace fumorant2
