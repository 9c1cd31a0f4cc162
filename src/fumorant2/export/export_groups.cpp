/*
 * Builds and tears down the export groups of Render nodes: the CPU-side output images, one for
 * each chosen destination row, and the capture batches that fill them. export_group_init adds the
 * images. map_image then records, for each image, which source channels fill its four channels,
 * and files those records under batches keyed by capture settings. make_buffers gives each batch
 * its GL pixel-pack buffers at the capture-cell size. Groups sit in the state's map by node id;
 * export_group_destroy empties a group without removing it from the map, and any failed allocation
 * empties the group again.
 */
#include "fumorant2/export/export_groups.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <limits>

#include "assetry/assetry.h"
#include "fumorant2/nodes/output_names.h"
#include "gl_debug/gl_debug.h"

namespace fumorant2 {

namespace {

// Rounds, then clamps to 0..UINT32_MAX so a negative or huge project value cannot wrap: -3 becomes
// 0.
uint32_t rounded_u32(graph::Integer value) {
    return uint32_t(std::clamp<int64_t>(nodes::round_integer(value), 0, std::numeric_limits<uint32_t>::max()));
}

// Sequence exports whole sprites; every other mode uses the flipbook size.
std::array<uint32_t, 2> image_size(const nodes::Node_Render* node) {
    const graph::Image_Dimensions& size =
        node->export_mode == nodes::Export_Image_Mode::Sequence ? node->sizes.sprite_size : node->sizes.flipbook_size;
    return {rounded_u32(size.width), rounded_u32(size.height)};
}

bool add_image(Export_Group* group, std::array<uint32_t, 2> size, int64_t bytes_per_channel,
               nodes::Node_Render_Destination* dst) {
    auto image = std::make_unique<Export_Image>();
    image->width = size[0];
    image->height = size[1];
    // For example, 4 channels at 2 bytes each gives 8 bytes per pixel.
    image->bytes_per_pixel = dst->channel_count * bytes_per_channel;
    image->destination = dst;
    uint64_t bytes = 0;
    const uint64_t pixel_count = uint64_t(size[0]) * size[1];
    // Rejects a negative pixel size, a byte count that overflows 64 bits, and a count too close to
    // the maximum to be rounded up to 16 below.
    if (image->bytes_per_pixel < 0 || __builtin_mul_overflow(pixel_count, uint64_t(image->bytes_per_pixel), &bytes) ||
        bytes > std::numeric_limits<uint64_t>::max() - 15)
        return false;
    if (bytes > 0) {
        // aligned_alloc takes a size that is a multiple of the alignment, so 100 bytes are
        // allocated as 112 while pixels_size keeps 100; a zero-byte image keeps no pixel memory.
        image->pixels.reset(static_cast<uint8_t*>(std::aligned_alloc(16, (bytes + 15) / 16 * 16)));
        if (!image->pixels) return false;
        image->pixels_size = int64_t(bytes);
    }
    group->images.push_back(std::move(image));
    return true;
}

bool same_key(const Export_Image_Batch& batch, const Export_Image_Batch& key) {
    return batch.capture_type == key.capture_type && batch.blend_mode == key.blend_mode &&
           batch.background_color == key.background_color && batch.hdr == key.hdr;
}

Export_Image_Batch& batch_for_row(Export_Group* group, const nodes::Node_Render* node,
                                  const nodes::Node_Render_Row& row) {
    Export_Image_Batch key;
    key.capture_type = row.src.type;
    key.blend_mode = node->render.common.blend_mode;
    for (int i = 0; i < 3; ++i) key.background_color[i] = float(row.src.background_color[i]);
    key.hdr = row.src.hdr;
    for (Export_Image_Batch& batch : group->batches)
        if (same_key(batch, key)) return batch;
    // emissive_alpha_mode is not part of the key: the row that creates a batch sets it, and later
    // matching rows share that value.
    key.emissive_alpha_mode = node->render.common.emissive_alpha_mode;
    return group->batches.emplace_back(std::move(key));
}

// Every row whose source links into the image's destination feeds it through the batch
// of that source.
void map_image(Export_Group* group, const nodes::Node_Render* node, Export_Image* image) {
    for (const auto& row : node->rows) {
        // Only destination channels that some source channel links into get a selector; the others
        // keep their defaults.
        Export_Image_Channel_Map map{.image = image};
        bool matched = false;
        for (int32_t s = 0; s < 4; ++s)
            for (const nodes::Node_Render_Channel* link : row->src.channels[size_t(s)].links)
                for (int d = 0; d < 4; ++d)
                    if (link == &image->destination->channels[size_t(d)]) {
                        // Selector d is the index of the source channel feeding destination
                        // channel d; if two source channels link to the same destination channel,
                        // the higher s wins.
                        map.selectors[size_t(d)] = s;
                        matched = true;
                    }
        // A row with no link into this image adds no map and creates no batch; a row that feeds
        // several images adds one map per image to the same batch.
        if (matched) batch_for_row(group, node, *row).maps.push_back(map);
    }
}

bool make_buffers(Export_Image_Batch& batch, int64_t bytes_per_channel, std::array<uint32_t, 2> cell) {
    for (Readback_Buffer& buffer : batch.buffers) {
        buffer.half_float = bytes_per_channel == 2;
        // Four channels per pixel of one capture cell, at 1 or 2 bytes each: a 256x128 cell at 2
        // bytes is 262144 bytes.
        buffer.size = bytes_per_channel * int64_t(cell[0]) * int64_t(cell[1]) * 4;
        glGenBuffers(1, &buffer.gl_buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.gl_buffer);
        // The check wraps the storage call so a GL allocation failure is caught. On failure the
        // loop stops, and export_group_destroy later deletes only buffers with a nonzero name.
        gl_debug::begin_allocation_check();
        // A zero-size buffer gets a name but no storage.
        if (buffer.size > 0) glBufferStorage(GL_PIXEL_PACK_BUFFER, GLsizeiptr(buffer.size), nullptr, GL_MAP_READ_BIT);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (!gl_debug::allocation_succeeded("export read-back buffer")) return false;
    }
    return true;
}

}  // namespace

bool destination_connected(const nodes::Node_Render_Destination& dst) {
    return std::any_of(dst.channels.begin(), dst.channels.end(), [](const auto& c) { return !c.links.empty(); });
}

Export_Group* export_group_get_by_node_id(Export_State* state, uint64_t node_id) {
    // operator[] inserts a null entry for a new id, and the entry is filled at once, so the result
    // is never null.
    std::unique_ptr<Export_Group>& group = state->groups[node_id];
    if (!group) group = std::make_unique<Export_Group>();
    return group.get();
}

std::array<uint32_t, 2> export_capture_cell(const nodes::Node_Render* node) {
    const std::array<uint32_t, 2> size = image_size(node);
    if (node->export_mode == nodes::Export_Image_Mode::Sequence) return size;
    const uint32_t columns = std::max<uint32_t>(1, rounded_u32(node->sizes.flipbook_col_row[0]));
    const uint32_t rows = std::max<uint32_t>(1, rounded_u32(node->sizes.flipbook_col_row[1]));
    // Cells round up so the grid covers the whole flipbook: 1000 wide in 3 columns gives cells 334
    // wide. The 64-bit sum keeps a width near the uint32 maximum from wrapping.
    return {uint32_t((uint64_t(size[0]) + columns - 1) / columns), uint32_t((uint64_t(size[1]) + rows - 1) / rows)};
}

bool export_group_init(Export_State* state, nodes::Node_Render* node, int64_t row) {
    const std::array<uint32_t, 2> size = image_size(node);
    // Only whole-node exports (row -1) of EXR files read back 2-byte channels; a single-row export
    // is 8-bit whatever the file type.
    const int64_t bytes_per_channel = row == -1 && node->file_type == nodes::Exported_Image_File_Type::Exr ? 2 : 1;
    Export_Group* group = export_group_get_by_node_id(state, node->id);
    // Emptying first lets init run again on an existing group without keeping old images or GL
    // buffers.
    export_group_destroy(group);
    group->node_id = node->id;

    bool ok = true;
    if (row < 0) {
        for (const auto& r : node->rows)
            if (ok && destination_connected(r->dst)) ok = add_image(group, size, bytes_per_channel, &r->dst);
    } else if (!node->rows.empty()) {
        // Any negative row takes the branch above; a row past the end uses the last row, so row 7
        // of 3 rows uses index 2.
        const size_t index = size_t(std::min<int64_t>(row, int64_t(node->rows.size()) - 1));
        ok = add_image(group, size, bytes_per_channel, &node->rows[index]->dst);
    }
    if (ok) {
        // Batches come only from mapping, so images fed by no linked source row leave the group
        // without batches or buffers.
        for (const auto& image : group->images) map_image(group, node, image.get());
        const std::array<uint32_t, 2> cell = export_capture_cell(node);
        for (Export_Image_Batch& batch : group->batches)
            if (ok) ok = make_buffers(batch, bytes_per_channel, cell);
    }
    if (!ok) export_group_destroy(group);
    return ok;
}

void export_group_destroy(Export_Group* group) {
    // The batches' maps hold pointers to these images, and the batches are cleared just after.
    group->images.clear();
    for (Export_Image_Batch& batch : group->batches)
        for (Readback_Buffer& buffer : batch.buffers)
            if (buffer.gl_buffer != 0) glDeleteBuffers(1, &buffer.gl_buffer);
    group->batches.clear();
}

void async_queue_reset(Async_Queue* queue) {
    for (assetry::Resource* write : queue->pending_writes) assetry::dispose(write);
    *queue = Async_Queue{};
}

}  // namespace fumorant2
