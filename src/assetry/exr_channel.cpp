// Channels: their names and how the coders see the layers' pixels.

#include <string_view>

#include "assetry/exr.h"

namespace assetry {

namespace {

// The coder's channel that holds a layer's component: "<layer>.<letter>", else a plain
// "<letter>" (the channels of "main", and of every part of a multi-part file). Plain
// names are taken only when the layer has no channel of its own name, so that the
// layers of a single-part file never share main's channels. Luminance "Y" is read as
// "R", with or without a layer name, as the reader turns a lone Y into a one-channel
// layer.
exr_coding_channel_info_t* find_channel(exr_coding_channel_info_t* channels, int16_t count, std::string_view layer,
                                        char letter) {
    exr_coding_channel_info_t* plain = nullptr;
    for (int16_t c = 0; c < count; ++c) {
        std::string_view name = channels[c].channel_name ? channels[c].channel_name : "";
        size_t dot = name.rfind('.');
        std::string_view suffix = dot == std::string_view::npos ? name : name.substr(dot + 1);
        if (suffix.size() != 1 || (suffix[0] != letter && !(suffix[0] == 'Y' && letter == 'R'))) continue;
        if (dot == std::string_view::npos) {
            if (!plain) plain = &channels[c];
        } else if (name.substr(0, dot) == layer) {
            return &channels[c];
        }
    }
    return plain;
}

// Fills the user side of a channel. The channel's block of this chunk (rows of the
// layer's width, or a tile) must lie inside the layer.
template <typename Pixels>
bool bind(exr_coding_channel_info_t* channels, int16_t count, int component, const Image_Layer* layer, int64_t row,
          int64_t column, Pixels** pointer_of(exr_coding_channel_info_t*)) {
    const Image_Format_Info& info = format_info(layer->format);
    exr_pixel_type_t type;
    if (component < 0 || component >= info.channels || !exr_pixel_type(layer->format, &type)) return false;
    exr_coding_channel_info_t* ch = find_channel(channels, count, layer->name, "RGBA"[component]);
    if (!ch || row < 0 || column < 0 || ch->width < 0 || ch->height < 0 ||
        column + ch->width > static_cast<int64_t>(layer->width) ||
        row + ch->height > static_cast<int64_t>(layer->height)) {
        return false;
    }
    const int64_t b = component_bytes(info.component);
    const int64_t n = info.channels;
    *pointer_of(ch) = layer->pixels.data() + (((row * layer->width + column) * n) + component) * b;
    ch->user_pixel_stride = static_cast<int32_t>(n * b);
    ch->user_line_stride = static_cast<int32_t>(n * b * layer->width);
    ch->user_bytes_per_element = static_cast<int16_t>(b);
    ch->user_data_type = static_cast<uint16_t>(type);
    return true;
}

uint8_t** decode_pointer(exr_coding_channel_info_t* ch) { return &ch->decode_to_ptr; }
const uint8_t** encode_pointer(exr_coding_channel_info_t* ch) { return &ch->encode_from_ptr; }

}  // namespace

bool exr_pixel_type(Image_Format format, exr_pixel_type_t* type) {
    switch (format_info(format).component) {
        case Component_Type::F16: *type = EXR_PIXEL_HALF; return true;
        case Component_Type::F32: *type = EXR_PIXEL_FLOAT; return true;
        case Component_Type::U32: *type = EXR_PIXEL_UINT; return true;
        default: return false;
    }
}

std::string exr_channel_name(const Image_Layer& layer, char letter, bool plain) {
    if (plain || layer.name == "main") return std::string(1, letter);
    return layer.name + "." + letter;
}

bool exr_bind_channel(int component, Image_Layer* layer, int64_t row, int64_t column, exr_decode_pipeline_t* decoder) {
    return bind<uint8_t>(decoder->channels, decoder->channel_count, component, layer, row, column, decode_pointer);
}

bool exr_bind_channel(int component, const Image_Layer* layer, int64_t row, exr_encode_pipeline_t* encoder) {
    return bind<const uint8_t>(encoder->channels, encoder->channel_count, component, layer, row, 0, encode_pointer);
}

}  // namespace assetry
