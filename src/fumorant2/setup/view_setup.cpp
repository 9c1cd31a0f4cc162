/*
 * Fills the simulator context's view and render-quality fields from a View_Settings snapshot and
 * the root graph. setup_view picks the camera with find_view_camera, computes sizes with
 * view_sizes, sets the camera uniforms from the render size and refreshes the backplate.
 * setup_quality_switches stores the checkerboard flag that setup_render_quality later copies into
 * the post-process and ray-march records, so it has to run first. quality_in_use chooses the
 * quality record each mode reads.
 */
#include "fumorant2/setup/view_setup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/setup/camera_uniforms.h"
#include "fumorant2/setup/chain_uploads.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

const Render_Quality_Settings& quality_in_use(const View_Settings& view) {
    return view.view_mode == View_Mode::Viewport ? *view.viewport_quality : view.export_quality;
}

// The quality is cast to 32-bit unsigned before being clamped to 2, so a negative quality shifts
// by 2 and yields 1.
int32_t lighting_quality_multiplier(int64_t lighting_quality) {
    return 4 >> std::min(uint32_t(lighting_quality), 2u);
}

void setup_quality_switches(fs::Simulation_Context& ctx, const View_Settings& view, bool has_particles) {
    const Render_Quality_Settings& vp = *view.viewport_quality;
    // Checkerboarding is forced off when its part-disable switch is on and the scene has
    // particles; the switch itself is still stored.
    ctx.vp_checkerboard_rendering = vp.checkerboard_rendering && !(vp.disable_checkerboard_part && has_particles);
    ctx.vp_disable_checkerboard_part = vp.disable_checkerboard_part;
    ctx.raymarch_accelerator = view.accelerator;
    ctx.raymarch_accelerator_mip = view.mip_accelerator;
    ctx.viewport_lighting_quality = vp.lighting_quality;
    ctx.export_lighting_quality = view.export_quality.lighting_quality;
    // Both lighting qualities are stored, but the multiplier follows only the quality record in
    // use for the current mode.
    ctx.lighting_quality_multiplier = lighting_quality_multiplier(quality_in_use(view).lighting_quality);
}

namespace {

// The node of that id when it is of type T; a project naming a node of another type is
// malformed and the id is passed over.
template <typename T>
T* node_of_id(graph::Context& root, uint64_t id) {
    graph::Node* node = graph::find_node_by_id(&root, id);
    return node ? typed_node<T>(node) : nullptr;
}

}  // namespace

nodes::Node_Render* current_render_node(graph::Context& root, uint64_t id) {
    if (auto* node = node_of_id<nodes::Node_Render>(root, id)) return node;
    std::vector<nodes::Node_Render*> all;
    graph::get_all_nodes_of_type(&root, &all);
    // With several Render nodes and no match for the id, the last one the walk lists is used.
    return all.empty() ? nullptr : all.back();
}

nodes::Node_Camera* find_view_camera(graph::Context& root, const View_Settings& view) {
    // Only non-viewport modes try the render node's connected camera; a render node without a
    // camera falls through to the viewport camera id.
    if (view.view_mode != View_Mode::Viewport)
        if (nodes::Node_Render* render = current_render_node(root, view.current_render_node_id))
            if (nodes::Node_Camera* camera = nodes::find_connected_camera_node(render)) return camera;
    if (auto* camera = node_of_id<nodes::Node_Camera>(root, view.viewport_camera_id)) return camera;
    return view.own_camera;
}

std::array<int32_t, 2> floored_viewport_size(std::array<int32_t, 2> size) {
    // Zero and negative sides become 4 as well, so the aspect division below never divides by
    // zero.
    for (int32_t& side : size)
        if (side < 5) side = 4;
    return size;
}

View_Sizes view_sizes(const View_Settings& view, const nodes::Node_Camera* camera) {
    const auto viewport = floored_viewport_size(view.viewport_size);
    View_Sizes sizes;
    sizes.viewport_aspect = float(viewport[0]) / float(viewport[1]);
    sizes.cam_aspect = sizes.viewport_aspect;
    if (camera) {
        const auto& res = camera->display_resolution;
        // A camera whose display height is zero gets aspect 1.
        sizes.cam_aspect = res.height == 0 ? 1.0f : float(res.width / res.height);
    }
    const std::array<int64_t, 2> limit = {1920, 1080};
    const bool preview = view.view_mode == View_Mode::Capture_Preview;
    for (size_t i = 0; i < 2; ++i) {
        // Render size is the viewport capped at 1920 by 1080. For example, a 2560 by 1440 viewport
        // previewing a 1280 by 720 camera renders 1280 by 720 and outputs the smaller of 1280 and
        // the renderer's output width.
        int64_t side = std::min<int64_t>(viewport[i], limit[i]);
        if (preview && camera) {
            const double res = i == 0 ? camera->display_resolution.width : camera->display_resolution.height;
            side = std::min(side, int64_t(res));
        }
        sizes.render_size[i] = side;
        // Outside the preview, the output follows the full viewport and is capped only by the
        // renderer's output texture.
        sizes.output_size[i] = std::min<int64_t>(preview ? side : viewport[i], view.renderer_output_size[i]);
    }
    return sizes;
}

int64_t backplate_frame(int64_t frame_rate, int64_t first_frame, double time) {
    const double x = double(frame_rate) * time;
    double frame = std::floor(x);
    // first_frame is subtracted after rounding: at 24 frames a second, time 1.0 with first frame
    // 10 gives frame 14.
    if (x - frame > 1.0 - 0.00001) frame += 1;
    return int64_t(frame) - first_frame;
}

void setup_backplate(fs::Context& sim, const nodes::Node_Camera& camera, const View_Settings& view) {
    fs::Backplate& plate = sim.sim_ctx.backplate;
    plate.active = camera.use_back_plate && view.show_backplates;
    plate.animated = camera.animated_backplate;
    plate.blend_mode = camera.backplate_blend_mode;
    plate.filename = camera.backplate_filename;
    // The frame rate and the first frame are rounded to the nearest integer before the frame is
    // computed.
    plate.frame_rate = std::llround(camera.backplate_frame_rate);
    plate.first_frame = std::llround(camera.backplate_first_frame);
    plate.current_frame = backplate_frame(plate.frame_rate, plate.first_frame, view.time);
    // An active backplate keeps its remembered path and texture; only an inactive one frees the
    // path's memory and shrinks an allocated texture to 4 by 4 by 0.
    if (plate.active) return;
    plate.last_filepath.clear();
    plate.last_filepath.shrink_to_fit();
    if (chain_allocated(sim, fs::Texture_Name::Backplate_Texture))
        fs::texture_change_size(sim, fs::Texture_Name::Backplate_Texture, 4, 4, 0);
}

void setup_view(fs::Context& sim, graph::Context& root, const View_Settings& view) {
    nodes::Node_Camera* camera = find_view_camera(root, view);
    if (!camera) return;
    // The camera refreshes itself through its vtable, when it has an update entry, before any of
    // its values are read.
    if (camera->vtable && camera->vtable->update) camera->vtable->update(camera);
    // The project's own camera goes to view_sizes as nullptr, so its aspect and size follow the
    // viewport and not a display resolution.
    const bool own = camera == view.own_camera;
    View_Sizes sizes = view_sizes(view, own ? nullptr : camera);
    auto& ctx = sim.sim_ctx;
    ctx.viewport_aspect = sizes.viewport_aspect;
    ctx.cam_aspect = sizes.cam_aspect;
    ctx.render_size = sizes.render_size;
    ctx.output_size = sizes.output_size;
    // The camera uniforms take the capped render size and a centre of 0.5, 0.5.
    setup_camera_uniforms(ctx, *camera, {float(sizes.render_size[0]), float(sizes.render_size[1])}, {0.5f, 0.5f});
    setup_backplate(sim, *camera, view);
}

void setup_render_quality(fs::Simulation_Context& ctx, const View_Settings& view, const nodes::Node_Simulation& sim,
                          const nodes::Node_Scene& scene) {
    auto& rm = ctx.uniforms_raymarch;
    // Checkerboarding comes from the context field set by setup_quality_switches, not from the
    // view.
    ctx.uniforms_postprocess.checkerboard_rendering = ctx.vp_checkerboard_rendering;
    rm.checkerboard_rendering = ctx.vp_checkerboard_rendering;
    const Render_Quality_Settings& q = quality_in_use(view);
    rm.raymarch_tricubic = q.raymarch_tricubic;
    rm.raymarch_tricubic_smoke = q.raymarch_tricubic_smoke;
    rm.raymarch_tricubic_shadows = q.raymarch_tricubic_shadows;
    rm.raymarch_tricubic_ambient = q.raymarch_tricubic_ambient;
    rm.raymarch_tricubic_intensity = float(q.raymarch_tricubic_intensity);
    rm.raymarch_HQgradients = q.raymarch_HQgradients;
    rm.raymarch_step_len = float(q.raymarch_step_len);
    rm.raymarch_dithering = q.raymarch_dithering;
    rm.raymarch_dithering_intensity = float(q.raymarch_dithering_intensity);
    rm.raymarch_accelerator = ctx.raymarch_accelerator;
    rm.raymarch_accelerator_mip = ctx.raymarch_accelerator_mip;

    // Values outside the simulator's enumerations leave the fields as they are.
    auto store = [](auto& field, int64_t value) {
        if (value == 0 || value == 1) field = std::remove_reference_t<decltype(field)>(value);
    };
    store(ctx.viewport_SDF_aa, int64_t(view.viewport_quality->SDF_aa));
    store(ctx.viewport_SOIT_quality, int64_t(view.viewport_quality->SOIT_quality));
    // The export fields take the quality in use, so in viewport mode they hold the viewport's
    // values.
    store(ctx.export_SDF_aa, int64_t(q.SDF_aa));
    store(ctx.export_SOIT_quality, int64_t(q.SOIT_quality));

    const bool viewport = view.view_mode == View_Mode::Viewport;
    // The precomputed light direction is switched off in every mode.
    rm.use_precomputed_light_dir = false;
    ctx.unlit_mode = viewport && view.unlit_display;
    rm.show_bbox = viewport && view.show_bbox;
    rm.show_shapes = view.show_shapes;
    if (!view.view_upscale) {
        rm.scaling = 1.0f;
    } else {
        const float scales[] = {1.0f, 0.5f, 1.0f / 3.0f, 0.25f};
        // Upscaling index 0 to 3 selects scale 1, 1/2, 1/3 or 1/4; any other index keeps the
        // previous scaling.
        if (size_t(sim.upscaling) < std::size(scales)) rm.scaling = scales[size_t(sim.upscaling)];
    }
    rm.channels_swizzling = int32_t(scene.channels_swizzling);
}

}  // namespace fumorant2
