/*
 * Captures the current frame of the exporting Render nodes into GPU read-back buffers, and works
 * out where each capture lands in its output image. dump_images takes the next of the queue's
 * three slots. capture_node renders each batch of a node into the shared capture chain and starts
 * an asynchronous copy into the batch's buffer for that slot. It also records in the slot which
 * buffer goes to which image and at what offset, for a later export update to read out.
 * capture_placement turns the node's cached sizes and its count of exported frames into this
 * frame's cell, and each capture advances that count.
 */
#include "fumorant2/export/image_capture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fumorant2/export/export_groups.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/dispatch.h"
#include "runtime/log.h"
#include "spanprof/spanprof.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// Negative values clamp to 0, and values too large clamp to the 32-bit maximum.
uint32_t rounded_u32(graph::Integer value) {
    return uint32_t(std::clamp<int64_t>(nodes::round_integer(value), 0, std::numeric_limits<uint32_t>::max()));
}

// Sixpoint captures render into a chain of 7 textures, and the other capture types into 3.
bool is_sixpoint(nodes::Capture_Type type) {
    return type == nodes::Capture_Type::Sixpoint_TLR || type == nodes::Capture_Type::Sixpoint_BBF ||
           type == nodes::Capture_Type::Sixpoint_Normal_Map;
}

// Remade only when the kind or size changes, so a run of equal cells keeps its textures.
bool ensure_chain(std::unique_ptr<fs::Texture_Swap_Chain>& chain, int32_t length, fs::Internal_Texture_Format format,
                  uint32_t w, uint32_t h) {
    if (!chain) chain = std::make_unique<fs::Texture_Swap_Chain>();
    if (chain->chain_length == length && chain->internal == format && chain->size[0] == w && chain->size[1] == h)
        return true;
    // The old textures are freed before the chain is remade; if making fails, the chain is left
    // empty and the call returns false.
    fs::delete_texture_chain(*chain);
    *chain = {};
    std::optional<fs::Texture_Swap_Chain> made =
        fs::make_texture_chain({.name = fs::Texture_Name::External, .chain_length = length, .internal = format,
                                .size = {w, h, 0}});
    if (!made) return false;
    *chain = *made;
    return true;
}

// The capture types whose fourth channel is no alpha: the preview shows them opaque.
bool preview_uses_alpha(nodes::Capture_Type type) {
    using T = nodes::Capture_Type;
    switch (type) {
        case T::Render_Viewport: case T::Emissive: case T::Alpha: case T::Depth: case T::Motion_Vector:
        case T::Sixpoint_TLR: case T::Sixpoint_BBF: case T::Sixpoint_Normal_Map: case T::Gradient_Normal_Map:
        case T::Albedo: case T::Smoke_Mask: case T::Flames_Mask: case T::Temperature: case T::Shapes_Shadow_RGB:
        case T::Shapes_Alpha:
            return false;
        default:
            return true;
    }
}

void draw_preview(fs::Context* sim, const fs::Texture_Swap_Chain& capture, const fs::Texture_Swap_Chain& preview,
                  const Export_Image_Batch& batch) {
    const spanprof::Zone zone("Export: Preview Texture");
    constexpr auto program = fs::Program_Type::Export_Preview;
    // The capture is read through texture unit 0, and the preview is written through image unit 0.
    fs::texture_chain_bind_texture(capture, 0, 0);
    fs::texture_chain_bind_image(preview, 0, 0);
    fs::set_uniform_i32x2(*sim, program, "size", {int32_t(preview.size[0]), int32_t(preview.size[1])});
    // A fourth selector of -1 drops alpha for the types that preview_uses_alpha lists.
    fs::set_uniform_i32x4(*sim, program, "channels", {0, 1, 2, preview_uses_alpha(batch.capture_type) ? 3 : -1});
    fs::set_uniform_f32x3(*sim, program, "bg_color", {0, 0, 0});
    // Non-HDR batches are flagged as gamma-compressed.
    fs::set_uniform_bool(*sim, program, "is_gamma_compressed", !batch.hdr);
    fs::set_uniform_bool(*sim, program, "straight_alpha", batch.blend_mode == fs::Blend_Mode::Straight_Alpha);
    fs::execute_compute(*sim, program, {preview.size[0], preview.size[1], 1}, true);
}

// Starts the GPU copy of the chain's current texture into the buffer; nothing when the
// buffer made at the start cannot hold the capture.
bool copy_to_buffer(const fs::Texture_Swap_Chain& chain, Readback_Buffer& buffer, uint32_t w, uint32_t h) {
    // For example, a 256x256 half-float capture needs 256 x 256 x 4 x 2 = 524288 bytes.
    const int64_t bytes = int64_t(w) * h * 4 * (buffer.half_float ? 2 : 1);
    // The size is recorded first and zeroed on failure, so a buffer that got no copy reads as 0x0.
    buffer.width = w;
    buffer.height = h;
    if (bytes > buffer.size || buffer.gl_buffer == 0) {
        runtime::log_error("A capture of {}x{} does not fit its read-back buffer of {} bytes", w, h, buffer.size);
        buffer.width = buffer.height = 0;
        return false;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.gl_buffer);
    // A pack alignment of 1 keeps the rows tightly packed, matching the byte count computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, chain.current_handle);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, so the copy is
    // queued on the GPU instead of being waited for.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, buffer.half_float ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    // Unbinding keeps later pixel reads from landing in this buffer.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
}

void capture_node(Export_Context* ctx, fs::Context* sim, nodes::Node_Render* node, Readback_Slot& slot, size_t k) {
    Export_State& state = ctx->state;
    nodes::Node_Camera* camera = nodes::find_connected_camera_node(node);
    // The camera is updated before the placement and the captures that use it.
    if (camera != nullptr && camera->vtable != nullptr && camera->vtable->update != nullptr)
        camera->vtable->update(camera);
    const Capture_Placement place = capture_placement(node);
    Export_Group* group = export_group_get_by_node_id(&state, node->id);
    const bool sized = place.width > 0 && place.height > 0;
    // A preview is drawn only while this is the only node exporting and its cell has a size.
    const bool preview = state.render_nodes.size() == 1 && sized &&
                         ensure_chain(state.preview_chain, 1, fs::Internal_Texture_Format::RGBA8, place.width,
                                      place.height);
    if (preview) fs::texture_chain_clear(*state.preview_chain, 0);

    const Export_Image_Batch* previous = nullptr;
    // An unsized cell, as in a mode other than Sequence or Flipbook, captures nothing, yet the
    // frame still counts below.
    for (size_t i = 0; i < group->batches.size() && sized; ++i) {
        Export_Image_Batch& batch = group->batches[i];
        const bool sixpoint = is_sixpoint(batch.capture_type);
        if (!ensure_chain(state.capture_chain, sixpoint ? 7 : 3, fs::Internal_Texture_Format::RGBA16F, place.width,
                          place.height)) {
            // When a batch gets no capture chain, the next batch is left with nothing to follow.
            previous = nullptr;
            continue;
        }
        const Capture_Request request{.node = node, .camera = camera, .batch = &batch,
                                      .size = {place.width, place.height}, .tile_size = place.tile_size,
                                      .pixel_offset = place.pixel_offset, .follows = previous};
        ctx->host.render_capture(ctx->host.app, sim, state.capture_chain.get(), request);
        previous = &batch;
        // Buffer k belongs to slot k, so the three slots never share a buffer.
        Readback_Buffer& buffer = batch.buffers[k];
        // A buffer too small for the capture is left out of the slot.
        if (!copy_to_buffer(*state.capture_chain, buffer, place.width, place.height)) continue;
        slot.buffers.push_back(&buffer);
        slot.conversions.push_back({&buffer, place.x, place.y, batch.maps});
        // The preview shows only the first batch's capture.
        if (i == 0 && preview) draw_preview(sim, *state.capture_chain, *state.preview_chain, batch);
    }
    // With absolute_frames, files are named by the simulation step; otherwise, by the number of
    // frames this node exported before this one.
    const int64_t frame = node->absolute_frames && sim != nullptr ? sim->sim_ctx.steps : node->num_exported_frames;
    slot.render_nodes.push_back({node->id, frame});
    // The frame counts even when no batch was captured.
    node->num_exported_frames += 1;
}

}  // namespace

Capture_Placement capture_placement(const nodes::Node_Render* node) {
    const nodes::Node_Export2_Image_Sizes& sizes = node->cached_sizes;
    Capture_Placement place;
    // A sequence captures the whole sprite, placed at (0, 0).
    if (node->export_mode == nodes::Export_Image_Mode::Sequence) {
        place.width = rounded_u32(sizes.sprite_size.width);
        place.height = rounded_u32(sizes.sprite_size.height);
        place.tile_size = {float(place.width), float(place.height)};
        return place;
    }
    // Any other mode gives a zero placement, which capture_node skips.
    if (node->export_mode != nodes::Export_Image_Mode::Flipbook) return place;
    // A stored grid of 0 columns or rows counts as 1, as it does for the buffers.
    const uint64_t cols = std::max<uint32_t>(1, rounded_u32(sizes.flipbook_col_row[0]));
    const uint64_t rows = std::max<uint32_t>(1, rounded_u32(sizes.flipbook_col_row[1]));
    const uint64_t n = uint64_t(std::max<int64_t>(0, node->num_exported_frames));
    // Frames fill the grid row by row: with 4 columns, frame 6 goes to column 2 of row 1.
    const uint64_t col = n % cols;
    const uint64_t row = n / cols;
    const double tw = double(rounded_u32(sizes.flipbook_size.width)) / double(cols);
    const double th = double(rounded_u32(sizes.flipbook_size.height)) / double(rows);
    const double x0 = std::floor(double(col) * tw);
    const double y0 = std::floor(double(row) * th);
    // Cell edges are floored so the cells tile the image exactly: a width of 1000 over 3 columns
    // gives cells at 0, 333 and 666, with widths 333, 333 and 334.
    place.width = uint32_t(std::floor(double(col + 1) * tw) - x0);
    place.height = uint32_t(std::floor(double(row + 1) * th) - y0);
    place.x = uint32_t(std::min(x0, double(std::numeric_limits<uint32_t>::max())));
    place.y = uint32_t(std::min(y0, double(std::numeric_limits<uint32_t>::max())));
    place.tile_size = {float(tw), float(th)};
    // The rendered image is bottom-up: its cell row counts from the bottom.
    const double bottom_row = double(rows) - 1 - double(row);
    // The offset is the gap between the ideal tile edge and the floored one, plus half a pixel:
    // column 1 above gets 333 - 333.33 + 0.5 = 0.17.
    place.pixel_offset = {float(x0 - double(col) * tw + 0.5), float(std::floor(bottom_row * th) - bottom_row * th + 0.5)};
    return place;
}

void dump_images(Export_Context* ctx, fs::Context* sim, std::span<nodes::Node_Render* const> nodes) {
    const spanprof::Zone zone("Export: Dump Images");
    Export_State& state = ctx->state;
    const bool any_batch = std::any_of(nodes.begin(), nodes.end(), [&](const nodes::Node_Render* node) {
        auto found = state.groups.find(node->id);
        return found != state.groups.end() && !found->second->batches.empty();
    });
    // With no batches on any node, the frames only count up and no slot is taken.
    if (!any_batch) {
        for (nodes::Node_Render* node : nodes) node->num_exported_frames += 1;
        return;
    }
    Async_Queue& queue = state.queue;
    // Slots are taken in turn, 0, 1, 2, 0, and the chosen slot's earlier contents are cleared for
    // this frame.
    const size_t k = size_t(queue.slots_written % 3);
    queue.slots_written += 1;
    Readback_Slot& slot = queue.slots[k];
    slot.buffers.clear();
    slot.render_nodes.clear();
    slot.conversions.clear();
    for (nodes::Node_Render* node : nodes) capture_node(ctx, sim, node, slot, k);
}

}  // namespace fumorant2
