// Reading OpenEXR files, of scanlines or of tiles, into the image model.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "assetry/exr.h"

namespace assetry {

namespace {

enum : uint32_t { SET_R = 1, SET_G = 2, SET_B = 4, SET_A = 8, SET_Y = 16 };

// One layer of one part, gathered from the part's channel names.
struct Layer_Record {
    std::string_view name;  // into the library's channel or part name
    int part = 0;
    exr_pixel_type_t pixel_type = EXR_PIXEL_HALF;
    int64_t first_row = 0;     // the data window's top row
    int64_t first_column = 0;  // and its left column
    uint32_t width = 0, height = 0;
    uint32_t channels = 0;  // SET_ bits
    Image_Layer* layer = nullptr;
};

uint32_t channel_bit(std::string_view channel) {
    if (channel.size() != 1) return 0;
    switch (channel[0]) {
        case 'R': return SET_R;
        case 'G': return SET_G;
        case 'B': return SET_B;
        case 'A': return SET_A;
        case 'Y': return SET_Y;
        default: return 0;
    }
}

// The format of a layer of the given channels and pixel type; false when the set is
// not one of R, Y, RG, RGB and RGBA.
bool layer_format(uint32_t set, exr_pixel_type_t type, Image_Format* format) {
    int index;
    switch (set) {
        case SET_R:
        case SET_Y: index = 0; break;
        case SET_R | SET_G: index = 1; break;
        case SET_R | SET_G | SET_B: index = 2; break;
        case SET_R | SET_G | SET_B | SET_A: index = 3; break;
        default: return false;
    }
    static constexpr Image_Format by_type[3][4] = {
        {Image_Format::R_U32, Image_Format::RG_U32, Image_Format::RGB_U32, Image_Format::RGBA_U32},
        {Image_Format::R_F16, Image_Format::RG_F16, Image_Format::RGB_F16, Image_Format::RGBA_F16},
        {Image_Format::R_F32, Image_Format::RG_F32, Image_Format::RGB_F32, Image_Format::RGBA_F32},
    };
    if (type < EXR_PIXEL_UINT || type > EXR_PIXEL_FLOAT) return false;
    *format = by_type[type][index];
    return true;
}

bool ok(exr_result_t result) { return result == EXR_ERR_SUCCESS; }

bool gather_layers(exr_context_t ctxt, std::vector<Layer_Record>* records) {
    int parts = 0;
    if (!ok(exr_get_count(ctxt, &parts))) return false;
    for (int p = 0; p < parts; ++p) {
        const exr_attr_chlist_t* chlist = nullptr;
        exr_attr_box2i_t window{};
        if (!ok(exr_get_channels(ctxt, p, &chlist)) || !ok(exr_get_data_window(ctxt, p, &window))) return false;
        // Plain channel names of a multi-part file belong to a layer named after their
        // part, so that every part of such a file (ours among them) gets its own layer.
        std::string_view plain_layer = "main";
        const char* part_name = nullptr;
        if (parts > 1 && ok(exr_get_name(ctxt, p, &part_name)) && part_name && *part_name) plain_layer = part_name;

        for (int c = 0; c < chlist->num_channels; ++c) {
            const exr_attr_chlist_entry_t& entry = chlist->entries[c];
            std::string_view name(entry.name.str, static_cast<size_t>(entry.name.length));
            size_t dot = name.rfind('.');
            std::string_view layer = dot == std::string_view::npos ? plain_layer : name.substr(0, dot);
            std::string_view channel = dot == std::string_view::npos ? name : name.substr(dot + 1);

            Layer_Record* record = nullptr;
            for (Layer_Record& r : *records) {
                if (r.name == layer && r.part == p) record = &r;
            }
            if (!record) {
                Layer_Record r;
                r.name = layer;
                r.part = p;
                r.pixel_type = entry.pixel_type;
                r.first_row = window.min.y;
                r.first_column = window.min.x;
                r.width = static_cast<uint32_t>(int64_t{window.max.x} - window.min.x + 1);
                r.height = static_cast<uint32_t>(int64_t{window.max.y} - window.min.y + 1);
                records->push_back(r);
                record = &records->back();
            }
            record->channels |= channel_bit(channel);
        }
    }
    return true;
}

// Where a chunk's block starts in the layer.
struct Block {
    int64_t row = 0, column = 0;
};

// The chunks of a part, each read by its index: runs of scanlines, or the tiles of the
// full-resolution level, row by row.
struct Chunk_List {
    int64_t count = 0;
    std::function<exr_result_t(int64_t k, exr_chunk_info_t* chunk, Block* block)> read;
};

std::optional<Chunk_List> chunks_of(exr_context_t ctxt, const Layer_Record& record) {
    exr_storage_t storage{};
    if (!ok(exr_get_storage(ctxt, record.part, &storage))) return std::nullopt;
    if (storage == EXR_STORAGE_SCANLINE) {
        int32_t lines = 0;
        if (!ok(exr_get_scanlines_per_chunk(ctxt, record.part, &lines)) || lines <= 0) return std::nullopt;
        return Chunk_List{(record.height + lines - 1) / lines, [=](int64_t k, exr_chunk_info_t* chunk, Block* block) {
                              const auto y = static_cast<int>(record.first_row + k * lines);
                              const exr_result_t result = exr_read_scanline_chunk_info(ctxt, record.part, y, chunk);
                              *block = {chunk->start_y - record.first_row, 0};
                              return result;
                          }};
    }
    if (storage == EXR_STORAGE_TILED) {
        int32_t width = 0, height = 0;
        if (!ok(exr_get_tile_sizes(ctxt, record.part, 0, 0, &width, &height)) || width <= 0 || height <= 0)
            return std::nullopt;
        const int64_t across = (record.width + width - 1) / width;
        const int64_t down = (record.height + height - 1) / height;
        return Chunk_List{across * down, [=](int64_t k, exr_chunk_info_t* chunk, Block* block) {
                              const auto x = static_cast<int>(k % across), y = static_cast<int>(k / across);
                              *block = {int64_t(y) * height, int64_t(x) * width};
                              return exr_read_tile_chunk_info(ctxt, record.part, x, y, 0, 0, chunk);
                          }};
    }
    return std::nullopt;  // deep data
}

// Decodes the layer's channels chunk by chunk, each chunk placed by its own block.
bool decode_layer(exr_context_t ctxt, const Layer_Record& record) {
    const std::optional<Chunk_List> chunks = chunks_of(ctxt, record);
    if (!chunks) return false;
    const int channels = static_cast<int>(format_info(record.layer->format).channels);
    exr_decode_pipeline_t decoder = EXR_DECODE_PIPELINE_INITIALIZER;
    bool started = false, fine = true;
    for (int64_t k = 0; fine && k < chunks->count; ++k) {
        exr_chunk_info_t chunk{};
        Block block;
        fine = ok(chunks->read(k, &chunk, &block)) &&
               ok(started ? exr_decoding_update(ctxt, record.part, &chunk, &decoder)
                          : exr_decoding_initialize(ctxt, record.part, &chunk, &decoder));
        started = started || fine;
        for (int c = channels - 1; fine && c >= 0; --c) {
            fine = exr_bind_channel(c, record.layer, block.row, block.column, &decoder);
        }
        // The routines suit the channel layout, which is the same for every chunk.
        if (fine && k == 0) fine = ok(exr_decoding_choose_default_routines(ctxt, record.part, &decoder));
        fine = fine && ok(exr_decoding_run(ctxt, record.part, &decoder));
    }
    if (started) exr_decoding_destroy(ctxt, &decoder);
    return fine;
}

Image* read_image(exr_context_t ctxt) {
    std::vector<Layer_Record> records;
    if (!gather_layers(ctxt, &records)) return nullptr;
    Image* image = image_new("");
    if (!image) return nullptr;
    bool fine = true;
    for (Layer_Record& r : records) {
        Image_Format format;
        if (!layer_format(r.channels, r.pixel_type, &format)) continue;  // dropped
        fine = fine && image_add_layer(image, r.name, format, r.width, r.height, {}, Pixel_Mode::COPY, &r.layer);
    }
    fine = fine && !image->layers.empty();
    for (const Layer_Record& r : records) {
        if (fine && r.layer) fine = decode_layer(ctxt, r);
    }
    if (!fine) {
        image_free(image);
        return nullptr;
    }
    return image;
}

}  // namespace

bool image_read_exr(Context* ctx, vfsys::Stream stream, uint64_t flags, void** out) {
    *out = nullptr;
    EXR_Stream_Data data;
    exr_context_t ctxt = nullptr;
    exr_result_t started = exr_start(&ctxt, &data, stream, false);
    Image* image = ok(started) ? read_image(ctxt) : nullptr;
    if (image && !image_apply_read_flags(ctx, image, flags)) {
        image_free(image);
        image = nullptr;
    }
    exr_finish(&ctxt);
    *out = image;
    return image != nullptr;
}

}  // namespace assetry
