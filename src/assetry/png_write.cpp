// The own encoder writes one zlib stream of stored blocks in one IDAT chunk: per row the
// filter byte 0 and the samples big-endian, one block per row while a row fits in a
// block's 65,535 bytes, more blocks per row beyond that.

#include "assetry/png_write.h"

#include <stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "assetry/image.h"
#include "assetry/image_stb.h"
#include "assetry/png_chunks.h"
#include "assetry/stream_io.h"

namespace assetry {

namespace {

constexpr uint64_t STORED_BLOCK_MAX = 65535;
constexpr uint64_t PNG_CHUNK_MAX = 0x7FFFFFFF;

struct Png_Writer {
    uint32_t crc = 0;
    uint32_t adler = 1;  // zlib's running Adler-32 (sums A and B)
    vfsys::Stream stream = nullptr;
};

// Big-endian, as every number of the PNG container.
void put_u32(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

bool stream_write_u32(vfsys::Stream stream, uint32_t value) {
    uint8_t b[4];
    put_u32(b, value);
    return stream_write_here(stream, b, 4);
}

// Writes bytes inside a chunk, folding them into its CRC.
bool chunk_write(Png_Writer* state, const void* data, uint64_t n) {
    state->crc = uint32_t(crc32_z(state->crc, static_cast<const Bytef*>(data), n));
    return stream_write_here(state->stream, data, n);
}

bool png_begin_chunk(Png_Writer* state, const char* type, uint32_t length) {
    state->crc = 0;
    return stream_write_u32(state->stream, length) && chunk_write(state, type, 4);
}

bool png_end_chunk(Png_Writer* state) { return stream_write_u32(state->stream, state->crc); }

bool png_write_stored_block_header(Png_Writer* state, bool last, uint16_t length) {
    uint16_t complement = uint16_t(~length);
    uint8_t header[5] = {uint8_t(last ? 1 : 0), uint8_t(length), uint8_t(length >> 8), uint8_t(complement),
                         uint8_t(complement >> 8)};
    return chunk_write(state, header, 5);
}

// Zlib data: the bytes of a row, written as stored blocks of at most 65,535 bytes.
bool write_zlib_data(Png_Writer* state, const uint8_t* data, uint64_t n, bool last_row) {
    state->adler = uint32_t(adler32_z(state->adler, data, n));
    for (uint64_t done = 0; done < n;) {
        uint64_t length = std::min(n - done, STORED_BLOCK_MAX);
        bool last = last_row && done + length == n;
        if (!png_write_stored_block_header(state, last, uint16_t(length)) || !chunk_write(state, data + done, length))
            return false;
        done += length;
    }
    return true;
}

bool write_png16(vfsys::Stream stream, const Image_Layer* layer) {
    static constexpr uint8_t colour_types[] = {0, 4, 2, 6};
    int64_t n = format_info(layer->format).channels;
    if (n < 1 || n > 4 || !stream->ok) return false;
    uint64_t w = layer->width, h = layer->height;
    if (w == 0 || h == 0 || w > PNG_CHUNK_MAX || h > PNG_CHUNK_MAX) return false;
    uint64_t row_data = w * uint64_t(n) * 2 + 1;  // filter byte and samples
    uint64_t blocks_per_row = (row_data + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
    uint64_t row_length = row_data + 5 * blocks_per_row;
    if (row_length > (PNG_CHUNK_MAX - 6) / h) return false;
    uint64_t idat_length = 2 + h * row_length + 4;

    Png_Writer state;
    state.stream = stream;
    if (!stream_write_here(stream, PNG_SIGNATURE, sizeof PNG_SIGNATURE)) return false;

    uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 16, colour_types[n - 1], 0, 0, 0};
    put_u32(header, uint32_t(w));
    put_u32(header + 4, uint32_t(h));
    if (!png_begin_chunk(&state, "IHDR", 13) || !chunk_write(&state, header, 13) || !png_end_chunk(&state))
        return false;

    static constexpr uint8_t zlib_header[2] = {0x78, 0x01};
    if (!png_begin_chunk(&state, "IDAT", uint32_t(idat_length)) || !chunk_write(&state, zlib_header, 2))
        return false;
    // The samples go out big-endian through this row buffer; the layer's pixels may be
    // shared with the caller and are never touched.
    std::vector<uint8_t> row(row_data);
    const uint8_t* pixels = layer->pixels.data();
    for (uint64_t y = 0; y < h; ++y) {
        const uint8_t* source = pixels + y * (row_data - 1);
        row[0] = 0;  // filter: none
        for (uint64_t i = 0; i + 1 < row_data; i += 2) {
            row[1 + i] = source[i + 1];
            row[2 + i] = source[i];
        }
        if (!write_zlib_data(&state, row.data(), row_data, y + 1 == h)) return false;
    }
    uint8_t adler[4];
    put_u32(adler, state.adler);
    if (!chunk_write(&state, adler, 4) || !png_end_chunk(&state)) return false;
    return png_begin_chunk(&state, "IEND", 0) && png_end_chunk(&state);
}

bool write_png8(vfsys::Stream stream, Image_Layer* layer) {
    if (!image_layer_to_unorm8(layer)) return false;
    if (layer->width > INT_MAX || layer->height > INT_MAX) return false;
    const Image_Format_Info& info = format_info(layer->format);
    uint64_t stride = uint64_t(layer->width) * uint64_t(info.bits) / 8;
    if (stride > INT_MAX) return false;
    Stb_Write_Context out{true, stream};
    int result = stbi_write_png_to_func(stb_write_callback, &out, int(layer->width), int(layer->height),
                                        int(info.channels), layer->pixels.data(), int(stride));
    return result != 0 && out.ok;
}

}  // namespace

bool image_write_png(Context*, vfsys::Stream stream, void* data, uint64_t) {
    auto* image = static_cast<Image*>(data);
    if (image == nullptr || image->layers.empty()) return false;
    Image_Layer* layer = image->layers[0].get();
    if (format_info(layer->format).component == Component_Type::UNORM16) return write_png16(stream, layer);
    return write_png8(stream, layer);
}

}  // namespace assetry
