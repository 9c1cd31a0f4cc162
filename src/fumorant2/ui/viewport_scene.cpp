/*
 * Runs the viewport scene widget once per UI frame. It registers the control and publishes its
 * rect and id on the Main_Ui. Input is handled first: camera commands, mouse steering, camera
 * transitions, manipulators and auto-key recording. Only then is anything painted, so this frame's
 * camera state is what gets drawn. Painting puts the rendered scene texture down first and the
 * overlays on top of it: letterbox bars, primitive icons, the camera frame, the gizmo, the lock
 * notice and the recording outline. The exported helpers for UVs, letterbox bars and outline alpha
 * are pure maths used by this drawing.
 */
#include "fumorant2/ui/viewport_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fumorant2/manip_util/generate_manip.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/camera_commands.h"
#include "fumorant2/ui/camera_frame_overlay.h"
#include "fumorant2/ui/camera_gizmo.h"
#include "fumorant2/ui/camera_mouse_control.h"
#include "fumorant2/ui/graph_panel.h"
#include "fumorant2/ui/viewport_auto_key.h"
#include "fumorant2/ui/viewport_camera.h"
#include "fumorant2/ui/viewport_icons.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"

namespace fumorant2 {

using tessel::Color_Id;

namespace {

// The view counts as edited when it holds the active id (a drag) or is hovered while the wheel
// scrolls. Keys are then wanted when auto-key is on and playback is stopped, or whenever recording
// is on, playing or not.
bool keys_wanted(const tessel::Context* ctx, const Main_Ui& ui, uint64_t id) {
    const bool editing = ctx->active_id == id || (ctx->hover_id == id && ctx->io.scroll_delta[1] != 0);
    const Ui_Project& p = *ui.project;
    return editing && ((!p.playing && ui.settings->general.timeline_autokey) || p.recording);
}

// The active node's gizmos, once a frame whichever view shows them. The camera steering
// of the next frame leaves the camera alone while a gizmo is engaged.
void viewport_manipulators(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, uint64_t id,
                           tessel::Rect rect) {
    // The manipulators_frame stamp turns a second call in the same UI frame into a no-op, so the
    // gizmos are generated once however many views call this.
    if (ui->overlay == nullptr || camera == nullptr || ui->manipulators_frame == ctx->current_frame) return;
    ui->manipulators_frame = ctx->current_frame;
    Ui_Project* project = ui->project;
    const Manip_Viewport viewport{.id = id,
                                  .rect = rect,
                                  .camera = camera,
                                  .built_in_camera = camera == project->default_camera,
                                  .manip_scale = ui->settings->viewport.manip_scale,
                                  .mode = ui->manipulator_mode,
                                  .show_bbox = project->show_bbox};
    generate_manip(*ui->overlay, ui->simulator != nullptr ? &ui->simulator->sim_ctx : nullptr, project->graph,
                   viewport, overlay::manip_input(*ctx));
    // The flag is true only while the pointer is over or holding this view and the overlay itself
    // reports a hover.
    ui->manipulator_engaged = (ctx->hover_id == id || ctx->active_id == id) && ui->overlay->hovered;
}

void draw_scene_image(tessel::Context* ctx, const Viewport_Image& image, tessel::Rect rect) {
    const auto [uv0, uv1] = scene_image_uvs(image);
    tessel::draw_native_texture(ctx, rect, image.native_handle, uv0, uv1, tessel::Color{255, 255, 255, 255});
}

void draw_letterbox(tessel::Context* ctx, const nodes::Node_Camera& camera, tessel::Rect rect) {
    const graph::Image_Dimensions& d = camera.display_resolution;
    // Bars with no area are skipped, for example both bars when the rect already has the camera's
    // aspect.
    for (const tessel::Rect& bar : letterbox_bars(rect, {int64_t(d.width), int64_t(d.height)}))
        if (bar.w > 0 && bar.h > 0) tessel::draw_rect(ctx, bar, tessel::Color{0, 0, 0, 128});
}

void draw_locked_notice(tessel::Context* ctx, tessel::Rect rect) {
    // Sizes are given at style scale 1, rounded to whole pixels and kept at least 1 pixel.
    const auto scaled = [ctx](double v) { return std::max(int32_t(std::lround(v * ctx->style.scale)), 1); };
    // The notice box is anchored to the bottom-right corner of the viewport.
    const int32_t w = scaled(105), h = scaled(30);
    tessel::draw_control_text(ctx, {rect.x + rect.w - w, rect.y + rect.h - h, w, h}, "Camera Locked",
                              ctx->style.color(Color_Id::Text), tessel::Font_Id::Font, 0);
}

void draw_recording_outline(tessel::Context* ctx, tessel::Rect rect) {
    tessel::Color color = ctx->style.color(Color_Id::Record);
    // The style's Record alpha is multiplied by the pulsing factor, so the outline breathes
    // between 60% and 90% of that alpha.
    color.a = uint8_t(std::lround(color.a * recording_outline_alpha(ctx->current_time)));
    tessel::draw_rect_rounded_outline(ctx, rect, color, ctx->style.size(tessel::Size_Id::Corner_Radius),
                                      tessel_renderer::ALL_CORNERS);
}

}  // namespace

std::array<std::array<double, 2>, 2> scene_image_uvs(const Viewport_Image& image) {
    // This is the share of the texture the render filled; texture sides are clamped to 1. Example:
    // a render width of 800 in a 1024 texture gives u = 0.78125.
    const double u = double(image.render_size[0]) / std::max(image.texture_size[0], 1);
    const double v = double(image.render_size[1]) / std::max(image.texture_size[1], 1);
    // The top-left corner takes (0, v) and the bottom-right takes (u, 0), which flips the picture
    // vertically.
    return {{{0, v}, {u, 0}}};
}

std::array<tessel::Rect, 2> letterbox_bars(tessel::Rect rect, std::array<int64_t, 2> display_size) {
    const double camera_aspect = double(std::max<int64_t>(display_size[0], 1)) / std::max<int64_t>(display_size[1], 1);
    const double aspect = double(rect.w) / std::max(rect.h, 1);
    // Example: for a 1000x500 rect at 16:9, 2.0 > 1.777, so the picture is int(888.9) = 888 wide.
    // rest = 112 and left = 56, so the right bar sits at x+944, 56 wide. An odd rest gives its
    // extra pixel to the right bar.
    if (aspect > camera_aspect) {
        const int32_t rest = rect.w - int32_t(rect.h * camera_aspect);
        const int32_t left = rest / 2;
        return {{{rect.x, rect.y, left, rect.h}, {rect.x + rect.w - (rest - left), rect.y, rest - left, rect.h}}};
    }
    // Otherwise the rect is taller than the camera, so the bars go top and bottom. rest is 0, and
    // both bars are empty, when the aspects match.
    const int32_t rest = rect.h - int32_t(rect.w / camera_aspect);
    const int32_t top = rest / 2;
    return {{{rect.x, rect.y, rect.w, top}, {rect.x, rect.y + rect.h - (rest - top), rect.w, rest - top}}};
}

double recording_outline_alpha(double t) {
    // The cosine has a period of 0.6 time units, and the result swings from 0.9 at t = 0 down to
    // 0.6 and back.
    return (std::cos(t / 0.3 * std::numbers::pi) + 1) * 0.5 * 0.3 + 0.6;
}

void ui_viewport_scene(tessel::Context* ctx, Main_Ui* ui, std::string_view id_text) {
    const uint64_t id = tessel::get_id(ctx, id_text);
    ctx->last_id = id;
    const tessel::Rect rect = tessel::layout_next(ctx);
    tessel::update_control(ctx, id, rect, 0);
    // The rect and id are stored on the UI so that code outside this widget can find the viewport
    // this frame.
    ui->viewport_rect = rect;
    ui->viewport_view_id = id;

    Ui_Project* project = ui->project;
    nodes::Node_Camera* camera = get_current_camera(*project);
    const bool hovered = ctx->hover_id == id, active = ctx->active_id == id;
    const bool graph_camera = camera != nullptr && camera != project->default_camera;
    // Only a graph camera takes a backplate, and of several files dropped at once only the last
    // one is loaded.
    if (hovered && graph_camera && !ctx->io.dropped_files.empty())
        load_camera_node_backplate(ui, camera, ctx->io.dropped_files.back());
    // Keyboard camera commands are ignored while the view is being dragged.
    if (!active) camera_command_control(ctx, project, camera);
    if (camera != nullptr && (hovered || active)) camera_mouse_control(ctx, ui, camera, id);
    // Transitions advance every frame, even when the pointer is elsewhere.
    camera_transition_step(ctx, project, camera);
    viewport_manipulators(ctx, ui, camera, id, rect);
    // This runs after steering and manipulators, so the keys record this frame's edits.
    if (keys_wanted(ctx, *ui, id)) record_viewport_keys(ui, camera);

    // The scene picture is drawn first; every overlay after it is painted on top.
    draw_scene_image(ctx, ui->viewport_image, rect);
    if (graph_camera) draw_letterbox(ctx, *camera, rect);
    ui_viewport_primitive_icons(ctx, ui, camera, rect);
    const tessel::Color_Id camera_color = ui->hooks.node_color(ui, graph::type_id_of<nodes::Node_Camera>);
    draw_active_camera_frame(ctx, *project, camera, rect, ctx->style.color(camera_color));
    camera_gizmo(ctx, ui, camera, rect);
    if (camera != nullptr && camera->locked) draw_locked_notice(ctx, rect);
    if (project->recording) draw_recording_outline(ctx, rect);
    // These are set again after the helpers, which may have replaced them, so code following this
    // widget refers to the viewport.
    ctx->last_rect = rect;
    ctx->last_id = id;
}

}  // namespace fumorant2
