// The common reader of the "PNG", "JPG", "HDR", "BMP" and "TGA" formats, and the formats
// that stay on stb: BMP, TGA and Radiance HDR.
//
// stb's decoders trust the file: fed from memory, the TGA and BMP decoders leave what a
// short file does not hold as the heap's old contents, and a header's size claim is
// allocated at once. So only those three formats reach stb, each after its header's
// claim is held against the file's length and a pixel cap, and the decoder is fed
// through callbacks that notice a read past the end.

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "assetry/image_decode.h"
#include "assetry/image_stb.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// ---- A guarded source for the decoder ---------------------------------------------------

struct Guarded_Source {
    std::span<const uint8_t> bytes;
    uint64_t position = 0;
    const char* refill_buffer = nullptr;
    bool past_end = false;
};

// stb reads in two ways: it refills its own small buffer with whatever is left (its
// first read of all is such a refill), and it reads runs of pixels straight into its
// output, wanting every byte it asks for. A refill with nothing left, or a run that
// comes short, means the decoder wanted bytes the file does not hold.
int guarded_read(void* user, char* data, int size) {
    auto* source = static_cast<Guarded_Source*>(user);
    if (source->refill_buffer == nullptr) source->refill_buffer = data;
    const uint64_t wanted = uint64_t(std::max(size, 0));
    const uint64_t n = std::min(wanted, source->bytes.size() - source->position);
    const bool refill = data == source->refill_buffer;
    if (wanted > 0 && (n == 0 || (!refill && n < wanted))) source->past_end = true;
    if (n > 0) std::memcpy(data, source->bytes.data() + source->position, n);
    source->position += n;
    return int(n);
}

// A skip past the end is not counted: stb skips a BMP row's padding, which holds no
// pixels, and a pixel after any skip is read, which counts.
void guarded_skip(void* user, int n) {
    auto* source = static_cast<Guarded_Source*>(user);
    if (n < 0) {
        source->position -= std::min(source->position, uint64_t(-int64_t(n)));
    } else {
        source->position = std::min<uint64_t>(source->bytes.size(), source->position + uint64_t(n));
    }
}

int guarded_eof(void* user) {
    auto* source = static_cast<Guarded_Source*>(user);
    return source->position >= source->bytes.size() ? 1 : 0;
}

constexpr stbi_io_callbacks GUARDED_CALLBACKS = {guarded_read, guarded_skip, guarded_eof};

// ---- Claims checked before decoding -----------------------------------------------------

enum class Stb_Kind { None, BMP, TGA, HDR };

uint16_t load_u16_le(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t load_u32_le(const uint8_t* p) { return uint32_t(load_u16_le(p)) | uint32_t(load_u16_le(p + 2)) << 16; }

bool starts_with(std::span<const uint8_t> file, std::string_view text) {
    return file.size() >= text.size() && std::memcmp(file.data(), text.data(), text.size()) == 0;
}

Stb_Kind kind_of(std::span<const uint8_t> file) {
    if (starts_with(file, "BM")) return Stb_Kind::BMP;
    if (starts_with(file, "#?RADIANCE") || starts_with(file, "#?RGBE")) return Stb_Kind::HDR;
    // A colour-map type of 0 or 1 is where every other format stb knows has a letter or
    // a byte of its signature, so only a TGA can have it.
    if (file.size() >= 18 && file[1] <= 1) return Stb_Kind::TGA;
    return Stb_Kind::None;
}

// The fewest bytes the format can hold its claimed pixels in.
uint64_t least_pixel_bytes(Stb_Kind kind, std::span<const uint8_t> file, uint64_t width, uint64_t height) {
    const uint64_t pixels = width * height;
    switch (kind) {
        case Stb_Kind::BMP: {
            // stb decodes only uncompressed BMP.
            constexpr uint64_t BMP_CORE_HEADER = 12;
            if (file.size() < 30) return 0;
            uint64_t bits = load_u32_le(&file[14]) == BMP_CORE_HEADER ? load_u16_le(&file[24]) : load_u16_le(&file[28]);
            return pixels * bits / 8;
        }
        case Stb_Kind::TGA: {
            uint64_t bytes_per_pixel = (uint64_t(file[16]) + 7) / 8;
            bool run_length = file[2] >= 9;
            // A run-length packet is one byte and one pixel value for up to 128 pixels.
            return run_length ? (pixels + 127) / 128 * (1 + bytes_per_pixel) : pixels * bytes_per_pixel;
        }
        case Stb_Kind::HDR: {
            // Rows 8 to 32767 wide may be run-length coded: four bytes to start a row,
            // then per channel one count and one value for up to 127 equal pixels. Other
            // rows are four bytes a pixel.
            if (width < 8 || width >= 32768) return pixels * 4;
            return height * (4 + 4 * 2 * ((width + 126) / 127));
        }
        case Stb_Kind::None: break;
    }
    return 0;
}

// Why the file must not be decoded, or nothing.
std::optional<std::string> refuse_before_decoding(Stb_Kind kind, std::span<const uint8_t> file) {
    if (kind == Stb_Kind::None) return std::string("the content is not an image format this reader knows");
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(file.data(), int(file.size()), &w, &h, &n))
        return std::string("the content is not an image the decoder knows");
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    if (pixels > MAX_IMAGE_PIXELS)
        return fmt::format("{} x {} pixels are more than the {} an image may have", w, h, MAX_IMAGE_PIXELS);
    if (uint64_t needed = least_pixel_bytes(kind, file, uint64_t(w), uint64_t(h)); needed > file.size())
        return fmt::format("{} x {} pixels need at least {} bytes, the file has {}", w, h, needed, file.size());
    return std::nullopt;
}

}  // namespace

Image* image_with_main_layer(Image_Format format, uint32_t width, uint32_t height, Image_Layer** layer) {
    Image* image = image_new("");
    if (image != nullptr && !image_add_layer(image, "main", format, width, height, {}, Pixel_Mode::COPY, layer)) {
        image_free(image);
        return nullptr;
    }
    return image;
}

Image* stb_decode(std::span<const uint8_t> file, std::string_view path) {
    if (file.size() > INT_MAX) {
        runtime::log_error("Image {}: {} bytes are more than the decoder takes", path, file.size());
        return nullptr;
    }
    const Stb_Kind kind = kind_of(file);
    if (std::optional<std::string> refusal = refuse_before_decoding(kind, file)) {
        runtime::log_error("Image {}: {}", path, *refusal);
        return nullptr;
    }

    Guarded_Source source{file};
    int w = 0, h = 0, n = 0;
    void* decoded = nullptr;
    Image_Format format{};
    uint64_t component_size = 1;
    if (kind == Stb_Kind::HDR) {
        decoded = stbi_loadf_from_callbacks(&GUARDED_CALLBACKS, &source, &w, &h, &n, 0);
        format = Image_Format(uint16_t(Image_Format::R_F32) + n - 1);
        component_size = 4;
    } else {
        decoded = stbi_load_from_callbacks(&GUARDED_CALLBACKS, &source, &w, &h, &n, 0);
        static constexpr Image_Format eight_bit[] = {Image_Format::R_UNORM8, Image_Format::RG_UNORM8,
                                                     Image_Format::SRGB, Image_Format::SRGBA};
        if (n >= 1 && n <= 4) format = eight_bit[n - 1];
    }
    if (decoded != nullptr && source.past_end) {
        runtime::log_error("Image {}: the file ends before its pixels do", path);
        stbi_image_free(decoded);
        return nullptr;
    }
    if (decoded == nullptr || n < 1 || n > 4 || w <= 0 || h <= 0) {
        runtime::log_error("Image {}: the decoder refused the content", path);
        stbi_image_free(decoded);
        return nullptr;
    }

    Image* image = image_new("");
    if (image == nullptr) {
        stbi_image_free(decoded);
        return nullptr;
    }
    // stb allocates with malloc, so the layer can take the decoded pixels over as they are.
    std::span<uint8_t> pixels(static_cast<uint8_t*>(decoded), uint64_t(w) * uint64_t(h) * uint64_t(n) * component_size);
    if (!image_add_layer(image, "main", format, uint32_t(w), uint32_t(h), pixels, Pixel_Mode::TAKE)) {
        image_free(image);
        return nullptr;
    }
    return image;
}

bool image_read_stb(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data) {
    *data = nullptr;
    std::optional<std::vector<uint8_t>> bytes = vfsys::stream_read_all(stream);
    if (!bytes) return false;
    // The decoder follows the content, whichever of the five names the request gave.
    Image* image = is_jpeg_file(*bytes)  ? jpeg_decode(*bytes, stream->path)
                   : is_png_file(*bytes) ? png_decode(*bytes, stream->path)
                                         : stb_decode(*bytes, stream->path);
    if (image == nullptr) return false;
    if (!image_apply_read_flags(ctx, image, flags)) {
        image_free(image);
        return false;
    }
    *data = image;
    return true;
}

}  // namespace assetry
