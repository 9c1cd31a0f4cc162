/*
 * Renders one export capture through the simulator. It first sets the simulation up for the
 * capture: camera and viewport aspect, render size, the bloom, opaque and SOIT targets resized to
 * the capture, the camera uniforms and the Render node's settings. It then renders the batch into
 * the chain. An alpha batch that directly follows a matching combined render can take its alpha
 * from that render. Six-point capture types go to the six-point renderer and all others to the
 * ordinary image renderer.
 */
#include "fumorant2/export/capture_render.h"

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/setup/camera_uniforms.h"
#include "fumorant2/setup/render_node_settings.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/render_image.h"
#include "fumorant2/simulator/render_sixpoint.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/viewport_particles.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

float capture_aspect(const nodes::Node_Camera* camera) {
    // A null camera or a zero height gives 1 instead of a division by zero; a 1920x1080 display
    // gives 1920/1080 ≈ 1.778.
    if (camera == nullptr || camera->display_resolution.height == 0) return 1.0f;
    return float(camera->display_resolution.width) / float(camera->display_resolution.height);
}

void render_capture_with_simulator(void*, fs::Context* sim, fs::Texture_Swap_Chain* chain,
                                   const Capture_Request& request) {
    // Without a simulator or a camera nothing is rendered, and the chain keeps whatever it held.
    if (sim == nullptr || request.camera == nullptr) return;
    fs::Simulation_Context& s = sim->sim_ctx;
    const auto [w, h] = request.size;
    const float aspect = capture_aspect(request.camera);
    s.cam_aspect = aspect;
    s.viewport_aspect = aspect;
    s.render_size = {int64_t(w), int64_t(h)};
    // The targets are resized before the uniforms are set, so the passes below render at the
    // capture's size rather than the viewport's.
    fs::resize_bloom_textures(*sim, int32_t(w), int32_t(h));
    fs::resize_render_opaque_texture(*sim, int32_t(w), int32_t(h));
    fs::resize_SOIT_textures(*sim, int32_t(w), int32_t(h), fs::hybrid_particles(*sim));
    setup_camera_uniforms(s, *request.camera, request.tile_size, request.pixel_offset);
    apply_render_node_settings(s, *request.node);

    const Export_Image_Batch& batch = *request.batch;
    const std::array<int32_t, 2> size = {int32_t(w), int32_t(h)};
    using T = nodes::Capture_Type;
    // Right after the combined render, the alpha capture may take its alpha from it.
    const Export_Image_Batch* before = request.follows;
    // The shortcut needs the preceding batch to be Render_All with the same HDR flag and blend
    // mode. If alpha_from_combined_render returns false, the code falls through to a full render.
    if (batch.capture_type == T::Alpha && before != nullptr && before->capture_type == T::Render_All &&
        before->hdr == batch.hdr && before->blend_mode == batch.blend_mode &&
        fs::alpha_from_combined_render(*sim, *chain, batch.blend_mode, size))
        return;
    fs::Render_Result result;
    if (batch.capture_type == T::Sixpoint_TLR || batch.capture_type == T::Sixpoint_BBF ||
        batch.capture_type == T::Sixpoint_Normal_Map) {
        // The two flags select the normal-map variant and the BBF set; Sixpoint_TLR is the case
        // where both are false.
        result = fs::render_sixpoint_image(*sim, *chain, size, request.tile_size, request.pixel_offset,
                                           batch.capture_type == T::Sixpoint_Normal_Map,
                                           batch.capture_type == T::Sixpoint_BBF);
    } else {
        result = fs::render_image(*sim, *chain, batch.capture_type, batch.blend_mode, batch.background_color, batch.hdr,
                                  batch.emissive_alpha_mode, size, request.tile_size, request.pixel_offset);
    }
    // A failed render is only logged, and the function returns nothing, so the caller cannot see
    // the failure.
    if (!result.ok) runtime::log_error("Export capture of {}x{} not rendered: {}", w, h, result.reason);
}

}  // namespace fumorant2
