/*
 * Draws the capture preview's crop frame and lets its eight handles resize it. The drag offset and
 * a held flag live in a Crop_State kept under the image's id across frames. Each frame the frame
 * is built from the offset and a handle is placed at each corner and edge middle. An active handle
 * adds the mouse travel times its direction to the offset, and crop_change clamps the result to at
 * least 8×8 resolution pixels. On release, or on every drag frame while the picture is not scaled
 * to fit, the resolution goes to apply_crop and the offset returns to zero.
 */
#include "fumorant2/ui/capture_crop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/capture_geometry.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Mouse_Cursor;
using tessel::Rect;

namespace {

// direction converts screen travel into offset change. #left is (-1, 0): dragging left, with
// negative x travel, makes the offset positive and widens the frame. Screen y grows downward, so
// #top (0, 1) narrows the frame when dragged down.
struct Handle {
    std::string_view id;
    std::array<int32_t, 2> direction;  // how the mouse's travel moves the offset
    std::array<int32_t, 2> anchor;     // -1 left/top edge, 0 middle, 1 right/bottom edge
    Mouse_Cursor cursor;
};
// Handles are drawn in this order, so the corner handles are drawn over the edge handles.
constexpr Handle handles[] = {
    {"#left", {-1, 0}, {-1, 0}, Mouse_Cursor::Horizontal_Resize},
    {"#top", {0, 1}, {0, -1}, Mouse_Cursor::Vertical_Resize},
    {"#bottom", {0, -1}, {0, 1}, Mouse_Cursor::Vertical_Resize},
    {"#right", {1, 0}, {1, 0}, Mouse_Cursor::Horizontal_Resize},
    {"#top_left", {-1, 1}, {-1, -1}, Mouse_Cursor::Nwse_Resize},
    {"#top_right", {1, 1}, {1, -1}, Mouse_Cursor::Nesw_Resize},
    {"#bottom_right", {1, -1}, {1, 1}, Mouse_Cursor::Nwse_Resize},
    {"#bottom_left", {-1, -1}, {-1, 1}, Mouse_Cursor::Nesw_Resize},
};

// Kept under the image's id: the offset of the frame's edges, and whether a handle was
// held in the last frame (its release applies the crop).
struct Crop_State {
    // dx widens the frame on both sides; dy narrows it at top and bottom.
    std::array<int32_t, 2> offset{};
    bool held = false;
};

tessel::Color half_alpha(tessel::Color c) {
    // For example, alpha 200 becomes 100.
    c.a = uint8_t(c.a / 2);
    return c;
}

// Draws the frame border `unit` thick and two thirds lines each way, plus a cross at the centre of
// the image rather than the frame.
void draw_frame(tessel::Context* ctx, Rect frame, Rect image, tessel::Color c, int32_t unit) {
    const auto line = [&](Rect r) { tessel::draw_rect(ctx, r, c); };
    line({frame.x, frame.y, frame.w, unit});
    line({frame.x, frame.y + frame.h - unit, frame.w, unit});
    line({frame.x, frame.y, unit, frame.h});
    line({frame.x + frame.w - unit, frame.y, unit, frame.h});
    for (int32_t k = 1; k <= 2; ++k) {
        // Integer division: a frame 300 wide gets lines at x+100 and x+200.
        line({frame.x + frame.w * k / 3, frame.y, unit, frame.h});
        line({frame.x, frame.y + frame.h * k / 3, frame.w, unit});
    }
    // The cross is never longer than the image's shorter side.
    const int32_t length = std::min({18 * unit, image.w, image.h}), thick = 2 * unit;
    const int32_t cx = image.x + image.w / 2, cy = image.y + image.h / 2;
    const tessel::Color cross{141, 152, 155, 153};
    tessel::draw_rect(ctx, {cx - length / 2, cy - thick / 2, length, thick}, cross);
    tessel::draw_rect(ctx, {cx - thick / 2, cy - length / 2, thick, length}, cross);
}

// A handle: two Background bars under two in the camera colour, an L at a corner and a
// bar along an edge.
void draw_handle(tessel::Context* ctx, Rect r, const Handle& h, tessel::Color c, int32_t unit) {
    // Each bar first gets a Background bar one unit larger on every side, so the coloured bar
    // stays visible on any picture.
    const tessel::Color back = ctx->style.color(tessel::Color_Id::Background);
    const int32_t t = std::max(3 * unit, 1);
    const bool corner = h.anchor[0] != 0 && h.anchor[1] != 0;
    // across runs along the top or bottom of r, and down along its left or right side, as the
    // anchor says.
    const Rect across{r.x, h.anchor[1] > 0 ? r.y + r.h - t : r.y, r.w, t};
    const Rect down{h.anchor[0] > 0 ? r.x + r.w - t : r.x, r.y, t, r.h};
    // Left and right handles use the vertical bar. Top and bottom handles use a horizontal bar
    // centred vertically in r.
    const Rect a = corner ? across : (h.anchor[0] != 0 ? down : Rect{r.x, r.y + (r.h - t) / 2, r.w, t});
    // An edge handle draws the same bar twice.
    const Rect b = corner ? down : a;
    // Both outlines are drawn before either coloured bar, so the coloured L of a corner is not cut
    // by its own outline.
    for (const Rect& bar : {a, b}) tessel::draw_rect(ctx, {bar.x - unit, bar.y - unit, bar.w + 2 * unit, bar.h + 2 * unit}, back);
    tessel::draw_rect(ctx, a, c);
    tessel::draw_rect(ctx, b, c);
}

}  // namespace

void capture_crop(tessel::Context* ctx, nodes::Node_Camera* camera, Rect image, uint64_t image_id, tessel::Color color) {
    // The state is keyed by the image's id, so the offset survives between frames for that
    // picture.
    auto* state = tessel::get_state_object_by_id<Crop_State>(ctx, tessel::hash_label(image_id, "#crop"));
    // The style scale is rounded to whole pixels and kept at least 1.
    const int32_t unit = std::max(int32_t(std::lround(ctx->style.scale)), 1);
    const auto [dx, dy] = state->offset;
    // Example: image (100, 50, 400, 300) and offset (10, 20) give frame (90, 70, 420, 260).
    const Rect frame{image.x - dx, image.y + dy, image.w + 2 * dx, image.h - 2 * dy};
    // The frame uses half alpha; the handles use the full colour.
    const tessel::Color c = half_alpha(color);
    draw_frame(ctx, frame, image, c, unit);

    // A handle is at most 18 units and under a third of the frame's shorter side, and at least 1
    // pixel. A frame 30 wide at unit 1 gives min(18, 9) = 9.
    const int32_t size = std::max(std::min(18 * unit, std::min(frame.w, frame.h) / 3 - 1), 1);
    bool held = false;
    for (const Handle& h : handles) {
        const int32_t x = h.anchor[0] < 0 ? frame.x : h.anchor[0] > 0 ? frame.x + frame.w - size
                                                                       : frame.x + (frame.w - size) / 2;
        const int32_t y = h.anchor[1] < 0 ? frame.y : h.anchor[1] > 0 ? frame.y + frame.h - size
                                                                       : frame.y + (frame.h - size) / 2;
        const Rect r{x, y, size, size};
        const uint64_t id = tessel::get_id(ctx, h.id);
        // Registers the handle's hit box so that hover_id and active_id can name it.
        tessel::update_control(ctx, id, r, 0);
        if (ctx->hover_id == id || ctx->active_id == id) ctx->io.mouse_cursor = h.cursor;
        if (ctx->active_id == id) {
            held = true;
            // Travel is added each frame. Dragging #right 5 pixels right adds 5 to dx, which
            // widens the frame by 10 on screen.
            state->offset[0] += h.direction[0] * ctx->io.mouse_delta[0];
            state->offset[1] += h.direction[1] * ctx->io.mouse_delta[1];
        }
        draw_handle(ctx, r, h, color, unit);
    }
    const graph::Image_Dimensions& res = camera->display_resolution;
    // The clamped offset replaces the raw one, so the frame never stands for less than 8 pixels.
    const Crop_Change change = crop_change(state->offset, {res.width, res.height}, image);
    state->offset = change.offset;
    // released is true only on the first frame after a drag ends.
    const bool released = state->held && !held;
    state->held = held;
    // Without scale to fit, the picture's rect is resolution times percent, so applying during the
    // drag keeps the picture under the frame.
    if (released || (held && !camera->scale_to_fit)) {
        // A click with no travel leaves the camera untouched.
        if (change.resolution[0] != res.width || change.resolution[1] != res.height)
            apply_crop(camera, change.resolution);
        // The new resolution now carries the offset, so the frame starts again from the picture's
        // edges.
        state->offset = {};
    }
}

}  // namespace fumorant2
