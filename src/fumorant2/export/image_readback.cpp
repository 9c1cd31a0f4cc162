/*
 * Reads one read-back slot back into the export images and hands finished pictures to the writers.
 * It maps all of the slot's pixel-pack buffers, splits each conversion into 64-pixel tiles per
 * destination image, runs those jobs and waits for them, then unmaps. Only after that, and only if
 * no tile was rejected, are the images of each captured node with a complete picture written. The
 * steps must run in this order: the tile jobs read through each Readback_Buffer's mapped pointer,
 * which is set here and cleared on unmap.
 */
#include "fumorant2/export/image_readback.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "assetry/assetry.h"
#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/image_files.h"
#include "fumorant2/nodes/output_names.h"
#include "runtime/log.h"
#include "taskpool/taskpool.h"

namespace fumorant2 {

namespace {

// All buffers are tried, so that a failure leaves none mapped.
bool map_buffers(const Readback_Slot& slot) {
    bool ok = true;
    for (Readback_Buffer* buffer : slot.buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer->gl_buffer);
        buffer->mapped = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
        // Unbinding after each call leaves the pixel-pack binding at zero for any later pixel
        // reads.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        ok = ok && buffer->mapped != nullptr;
    }
    if (ok) return true;
    // The cleanup pass unmaps only the buffers whose map succeeded.
    for (Readback_Buffer* buffer : slot.buffers) {
        if (buffer->mapped == nullptr) continue;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer->gl_buffer);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        buffer->mapped = nullptr;
    }
    return false;
}

bool unmap_buffers(const Readback_Slot& slot) {
    bool ok = true;
    for (Readback_Buffer* buffer : slot.buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer->gl_buffer);
        // The unmap is evaluated before ok, so every buffer is still unmapped after one reports
        // failure; by GL rules, GL_FALSE means the buffer's contents were lost.
        ok = glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE && ok;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        buffer->mapped = nullptr;
    }
    return ok;
}

bool picture_complete(const nodes::Node_Render* node, int64_t frame) {
    if (node->export_mode == nodes::Export_Image_Mode::Sequence) return true;
    if (node->export_mode != nodes::Export_Image_Mode::Flipbook) return false;
    // Example: a flipbook whose frame count rounds to 16 is complete from frame 15 on. Modes other
    // than Sequence and Flipbook are never written here.
    return frame >= nodes::round_integer(nodes::node_render_get_num_frames(node, false)) - 1;
}

bool write_node(Export_Context* ctx, nodes::Node_Render* node, int64_t frame) {
    const Export_Group& group = *export_group_get_by_node_id(&ctx->state, node->id);
    // Thumbnail runs skip both the directories and the node's file type.
    if (ctx->state.thumbnail_mode) return write_in_memory_image(ctx, group);
    make_image_directories(ctx, node, group);
    // Any EXR type other than Single_Layer takes the one-file path. Every other file type, and
    // single-layer EXR, goes per image.
    if (node->file_type == nodes::Exported_Image_File_Type::Exr && node->exr_type != nodes::EXR_Type::Single_Layer)
        return write_multilayer_image(ctx, node, group, frame);
    return write_singlelayer_image(ctx, node, group, frame);
}

}  // namespace

void append_conversion_jobs(const Readback_Conversion& conversion, std::vector<Image_Region_Job>* jobs) {
    const Readback_Buffer& buffer = *conversion.buffer;
    // Rounded up: a 130-pixel-wide buffer gives 3 columns, and the last tile is 130 - 128 = 2 wide
    // through tile_width below.
    const uint32_t columns = (buffer.width + image_tile_size - 1) / image_tile_size;
    const uint32_t rows = (buffer.height + image_tile_size - 1) / image_tile_size;
    for (const Export_Image_Channel_Map& map : conversion.maps) {
        const Export_Image& image = *map.image;
        for (uint32_t row = 0; row < rows; ++row) {
            for (uint32_t column = 0; column < columns; ++column) {
                // There is one job per destination image per tile. All tiles of a conversion read
                // the same buffer and are shifted by the conversion's placement. A negative buffer
                // size becomes 0, which tile_fits then rejects.
                Image_Region_Job job{
                    .source_pixels = static_cast<const uint8_t*>(buffer.mapped),
                    .source_size = std::max<int64_t>(buffer.size, 0),
                    .destination_pixels = image.pixels.get(),
                    .destination_size = image.pixels_size,
                    .source_width = buffer.width,
                    .source_height = buffer.height,
                    .destination_width = image.width,
                    .destination_height = image.height,
                    .source_x = image_tile_size * column,
                    .source_y = image_tile_size * row,
                    .destination_x = conversion.x + image_tile_size * column,
                    .destination_y = conversion.y + image_tile_size * row,
                    .tile_width = std::min(buffer.width - image_tile_size * column, image_tile_size),
                    .tile_height = std::min(buffer.height - image_tile_size * row, image_tile_size),
                    .luminance = std::count(map.selectors.begin(), map.selectors.end(), IMAGE_REGION_LUMINANCE) > 0,
                    .destination_channel_count = image.destination != nullptr ? image.destination->channel_count : 0,
                    .half_float = buffer.half_float,
                };
                // The selectors are copied in after the initialiser, in map order.
                std::copy(map.selectors.begin(), map.selectors.end(), job.selectors);
                jobs->push_back(job);
            }
        }
    }
}

bool run_conversion_jobs(taskpool::Context* pool, std::vector<Image_Region_Job>& jobs) {
    taskpool::Mutex lock;
    taskpool::Cond condition;
    // The jobs point to these locals, so this function must not return before pending reaches
    // zero.
    int64_t pending = int64_t(jobs.size());
    for (Image_Region_Job& job : jobs) {
        job.lock = &lock;
        job.condition = &condition;
        job.pending = &pending;
    }
    for (Image_Region_Job& job : jobs) {
        if (pool != nullptr) {
            taskpool::queue(pool, image_region_convert, &job);
        } else {
            // Without a pool each job runs inline as thread 0, so pending is already zero when the
            // wait below starts.
            image_region_convert(&job, 0);
        }
    }
    lock.lock();
    while (pending > 0) condition.wait(lock);
    lock.unlock();
    // This is safe to read after the wait: each job sets rejected under the lock before its
    // decrement.
    return std::none_of(jobs.begin(), jobs.end(), [](const Image_Region_Job& job) { return job.rejected; });
}

bool async_buffer_read(Export_Context* ctx, int64_t slot_index) {
    const Readback_Slot& slot = ctx->state.queue.slots[size_t(slot_index)];
    if (!map_buffers(slot)) {
        runtime::log_error("An export read-back buffer could not be mapped");
        return false;
    }
    std::vector<Image_Region_Job> jobs;
    for (const Readback_Conversion& conversion : slot.conversions) append_conversion_jobs(conversion, &jobs);
    // The pool comes from the asset system; without it the tiles convert on this thread.
    taskpool::Context* pool = ctx->host.assets != nullptr ? ctx->host.assets->taskpool_ctx : nullptr;
    const bool converted = run_conversion_jobs(pool, jobs);
    // Unmapping comes before the conversion result is checked, so a rejected tile never leaves the
    // buffers mapped.
    if (!unmap_buffers(slot)) {
        runtime::log_error("An export read-back buffer could not be unmapped");
        return false;
    }
    if (!converted) return false;
    for (const Readback_Node& captured : slot.render_nodes) {
        auto* node = export_find_node_of<nodes::Node_Render>(ctx->host, captured.id);
        // A node no longer found by its id, or whose picture is still incomplete, is skipped; a
        // flipbook is written once its last cell is in.
        if (node == nullptr || !picture_complete(node, captured.frame)) continue;
        // The first failed write stops the loop, and the slot's remaining nodes are not written.
        if (!write_node(ctx, node, captured.frame)) return false;
    }
    return true;
}

}  // namespace fumorant2
