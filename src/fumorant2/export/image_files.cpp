/*
 * Turns a Render node's filled export images into queued asset writes. Each writer builds an
 * assetry image whose layers take the export pixels, picks a format from the destination's channel
 * count, and passes the image to queue_write. queue_write starts the write request, keeps its
 * handle in the run's pending writes and, outside thumbnail mode, records the path as an output.
 * The file writers expect make_image_directories to have run first. The in-memory writer makes no
 * directories and writes JPGs to fresh memory-mount paths.
 */
#include "fumorant2/export/image_files.h"

#include <span>
#include <string>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/exr.h"
#include "assetry/image.h"
#include "fumorant2/nodes/output_names.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/path.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

using assetry::Image_Format;
using File_Type = nodes::Exported_Image_File_Type;

// Every write request queued below is given this same cache policy.
constexpr vfsys::Cache_Policy image_write_options{4096, 256};

// Channel counts 1 to 4; anything else has no format of its own.
Image_Format format_for(int64_t channels, const Image_Format (&by_count)[4]) {
    // Example: 3 channels reads by_count[2], so RGB_UNORM8 from the 8-bit table; 0 channels (an
    // image without a destination) or 5 fall back to SRGB.
    return channels >= 1 && channels <= 4 ? by_count[channels - 1] : Image_Format::SRGB;
}

// Both tables are indexed by channel count minus one, so the order must stay R, RG, RGB, RGBA.
constexpr Image_Format unorm8_formats[4] = {Image_Format::R_UNORM8, Image_Format::RG_UNORM8, Image_Format::RGB_UNORM8,
                                            Image_Format::RGBA_UNORM8};
constexpr Image_Format f16_formats[4] = {Image_Format::R_F16, Image_Format::RG_F16, Image_Format::RGB_F16,
                                         Image_Format::RGBA_F16};

int64_t channels_of(const Export_Image& image) {
    // An image with no destination reports 0 channels, which sends format_for to its SRGB
    // fallback.
    return image.destination != nullptr ? image.destination->channel_count : 0;
}

std::span<uint8_t> pixels_of(const Export_Image& image) {
    return {image.pixels.get(), size_t(image.pixels_size)};
}

// The image is released through image_free, so every early return in the writers frees it; each is
// freed right after its write is queued.
struct Image_Deleter {
    void operator()(assetry::Image* image) const { assetry::image_free(image); }
};
using Image_Ptr = std::unique_ptr<assetry::Image, Image_Deleter>;

// The writer clones the image at request time, so the layers only borrow the pixels.
bool add_layer(assetry::Image* image, std::string_view name, Image_Format format, const Export_Image& source) {
    return assetry::image_add_layer(image, name, format, source.width, source.height, pixels_of(source),
                                    assetry::Pixel_Mode::REFERENCE);
}

bool queue_write(Export_Context* ctx, const std::string& path, std::string_view format, assetry::Image* image,
                 uint64_t flags) {
    // Without an asset system nothing can be queued, and the callers treat that as a failed write.
    if (ctx->host.assets == nullptr) return false;
    assetry::Resource* write =
        assetry::write_request(ctx->host.assets, assetry::Write{path}, format, image, flags, image_write_options);
    if (write == nullptr) return false;
    // Only the handle is kept here; the request itself is left to run.
    ctx->state.queue.pending_writes.push_back(write);
    // Thumbnail paths are not reported as outputs; write_in_memory_image keeps them in the written
    // paths instead.
    if (!ctx->state.thumbnail_mode) ctx->state.output_paths.push_back(path);
    return true;
}

}  // namespace

// The name is built for frame 0 and only its directory part is used, one mkdir_all per destination
// image.
void make_image_directories(Export_Context* ctx, nodes::Node_Render* node, const Export_Group& group) {
    const std::vector<nodes::Caller_Variable> variables = ctx->host.path_variables(ctx->host.app);
    for (const auto& image : group.images) {
        // An image without a destination passes a null name to the file-name builder.
        const std::string* name = image->destination != nullptr ? &image->destination->name : nullptr;
        const std::string path = nodes::node_render_get_filename(node, name, 0, variables);
        vfsys::mkdir_all(ctx->host.vfsys, vfsys::path_dirname(ctx->host.vfsys, path));
    }
}

// The format name is chosen once from the node's file type. Any type other than PNG, TGA or EXR
// returns false before anything is queued.
bool write_singlelayer_image(Export_Context* ctx, nodes::Node_Render* node, const Export_Group& group, int64_t frame) {
    std::string_view format;
    switch (node->file_type) {
        case File_Type::Png: format = "PNG"; break;
        case File_Type::Tga: format = "TGA"; break;
        case File_Type::Exr: format = "EXR"; break;
        default: return false;
    }
    const std::vector<nodes::Caller_Variable> variables = ctx->host.path_variables(ctx->host.app);
    for (const auto& source : group.images) {
        const std::string* name = source->destination != nullptr ? &source->destination->name : nullptr;
        // Each destination image gets its own file, named from its destination name and the frame.
        const std::string path = nodes::node_render_get_filename(node, name, frame, variables);
        // A two-channel TGA is grey and alpha, which is what its two bytes a pixel hold.
        const Image_Format layer_format =
            format_for(channels_of(*source), node->file_type == File_Type::Exr ? f16_formats : unorm8_formats);
        // A fresh image is made for each destination. The first failure returns at once, and
        // writes queued in earlier iterations stay pending.
        Image_Ptr image(assetry::image_new(""));
        if (!image || !add_layer(image.get(), "main", layer_format, *source) ||
            !queue_write(ctx, path, format, image.get(), 0))
            return false;
    }
    return true;
}

// All destinations become layers of one image, each named after its destination (empty without
// one), always in half-float formats.
bool write_multilayer_image(Export_Context* ctx, nodes::Node_Render* node, const Export_Group& group, int64_t frame) {
    Image_Ptr image(assetry::image_new(""));
    if (!image) return false;
    for (const auto& source : group.images) {
        const std::string name = source->destination != nullptr ? source->destination->name : std::string{};
        if (!add_layer(image.get(), name, format_for(channels_of(*source), f16_formats), *source)) return false;
    }
    // A null name gives the one file name shared by the whole group.
    const std::string path =
        nodes::node_render_get_filename(node, nullptr, frame, ctx->host.path_variables(ctx->host.app));
    // Only the Multi_Part EXR type sets the writer flag; every other EXR type passes no flags.
    const uint64_t flags = node->exr_type == nodes::EXR_Type::Multi_Part ? assetry::EXR_WRITE_MULTI_PART : 0;
    return queue_write(ctx, path, "EXR", image.get(), flags);
}

// Thumbnail runs write one JPG per image, in 8-bit formats, each at a new memory-mount path.
bool write_in_memory_image(Export_Context* ctx, const Export_Group& group) {
    for (const auto& source : group.images) {
        Image_Ptr image(assetry::image_new(""));
        if (!image || !add_layer(image.get(), "main", format_for(channels_of(*source), unorm8_formats), *source))
            return false;
        // Failing to get a memory path fails the whole call, like a failed queue.
        std::optional<std::string> path = vfsys::mem_link(ctx->host.vfsys, {}, true);
        if (!path || !queue_write(ctx, *path, "JPG", image.get(), 0)) return false;
        // Kept from the request on: the finish reads them only once every write has
        // completed, and a failed run removes what its writes may have left.
        ctx->state.queue.written_paths.push_back(*path);
    }
    return true;
}

}  // namespace fumorant2
