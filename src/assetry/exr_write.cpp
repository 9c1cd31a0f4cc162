// Writing images as OpenEXR scanline files, single-part or one part per layer.

#include <vector>

#include "assetry/exr.h"
#include "runtime/log.h"

namespace assetry {

namespace {

bool ok(exr_result_t result) { return result == EXR_ERR_SUCCESS; }

// A part and the layers it holds, in image order.
struct Part {
    int index = 0;
    std::vector<Image_Layer*> layers;
};

exr_attr_box2i_t window_of(const Image_Layer& layer) {
    return {{0, 0}, {static_cast<int32_t>(layer.width) - 1, static_cast<int32_t>(layer.height) - 1}};
}

// The data window is the layer's; the display window is the first layer's in every
// part, since the parts of a file must share it.
bool add_part(exr_context_t ctxt, const char* name, const Image_Layer& layer, const Image_Layer& first, Part* part) {
    const exr_attr_box2i_t data = window_of(layer);
    const exr_attr_box2i_t display = window_of(first);
    const exr_attr_v2f_t center = {0, 0};
    return ok(exr_add_part(ctxt, name, EXR_STORAGE_SCANLINE, &part->index)) &&
           ok(exr_initialize_required_attr(ctxt, part->index, &display, &data, 1.0f, &center, 1.0f,
                                           EXR_LINEORDER_INCREASING_Y, EXR_COMPRESSION_PIZ));
}

// The layer's channels, A, B, G, R as far as its format has them.
bool add_channels(exr_context_t ctxt, int part, const Image_Layer& layer, bool plain) {
    exr_pixel_type_t type;
    if (!exr_pixel_type(layer.format, &type)) return true;  // EXR cannot hold it: no channel
    for (int c = static_cast<int>(format_info(layer.format).channels) - 1; c >= 0; --c) {
        std::string name = exr_channel_name(layer, "RGBA"[c], plain);
        if (!ok(exr_add_channel(ctxt, part, name.c_str(), type, EXR_PERCEPTUALLY_LOGARITHMIC, 1, 1))) return false;
    }
    return true;
}

bool encode_part(exr_context_t ctxt, const Part& part) {
    int32_t lines = 0;
    if (!ok(exr_get_scanlines_per_chunk(ctxt, part.index, &lines)) || lines <= 0) return false;
    const uint32_t height = part.layers.front()->height;
    exr_encode_pipeline_t encoder = EXR_ENCODE_PIPELINE_INITIALIZER;
    bool started = false, fine = true;
    for (int64_t k = 0; fine && k * lines < height; ++k) {
        exr_chunk_info_t chunk{};
        fine = ok(exr_write_scanline_chunk_info(ctxt, part.index, static_cast<int>(k * lines), &chunk)) &&
               ok(started ? exr_encoding_update(ctxt, part.index, &chunk, &encoder)
                          : exr_encoding_initialize(ctxt, part.index, &chunk, &encoder));
        started = started || fine;
        for (const Image_Layer* layer : part.layers) {
            const int channels = static_cast<int>(format_info(layer->format).channels);
            for (int c = channels - 1; fine && c >= 0; --c) fine = exr_bind_channel(c, layer, chunk.start_y, &encoder);
        }
        if (fine && k == 0) fine = ok(exr_encoding_choose_default_routines(ctxt, part.index, &encoder));
        fine = fine && ok(exr_encoding_run(ctxt, part.index, &encoder));
    }
    if (started) exr_encoding_destroy(ctxt, &encoder);
    return fine;
}

// A single part is as large as its first layer; every layer must be that size, or the
// encoder would read past the smaller buffers.
bool layers_of_one_size(const Image& image) {
    const Image_Layer& first = *image.layers.front();
    for (const auto& layer : image.layers) {
        if (layer->width != first.width || layer->height != first.height) {
            runtime::log_error("Layer \"{}\" is {}x{} but \"{}\" is {}x{}: a single-part EXR file holds layers of "
                               "one size",
                               layer->name, layer->width, layer->height, first.name, first.width, first.height);
            return false;
        }
    }
    return true;
}

bool write_image(exr_context_t ctxt, const Image& image, bool multi_part) {
    if (!ok(exr_set_longname_support(ctxt, 1))) return false;
    std::vector<Part> parts;
    for (const auto& layer : image.layers) {
        if (multi_part || parts.empty()) {
            parts.emplace_back();
            if (!add_part(ctxt, multi_part ? layer->name.c_str() : "Fumorant", *layer, *image.layers.front(),
                          &parts.back())) {
                return false;
            }
        }
        parts.back().layers.push_back(layer.get());
        if (!add_channels(ctxt, parts.back().index, *layer, multi_part)) return false;
    }
    if (!ok(exr_write_header(ctxt))) return false;
    for (const Part& part : parts) {
        if (!encode_part(ctxt, part)) return false;
    }
    return true;
}

}  // namespace

bool image_write_exr(Context*, vfsys::Stream stream, void* data, uint64_t flags) {
    const auto* image = static_cast<const Image*>(data);
    const bool multi_part = (flags & EXR_WRITE_MULTI_PART) != 0;
    if (!image || image->layers.empty() || (!multi_part && !layers_of_one_size(*image))) return false;

    EXR_Stream_Data stream_data;
    exr_context_t ctxt = nullptr;
    bool written = ok(exr_start(&ctxt, &stream_data, stream, true)) && write_image(ctxt, *image, multi_part);
    bool finished = ok(exr_finish(&ctxt));
    return written && finished;
}

}  // namespace assetry
