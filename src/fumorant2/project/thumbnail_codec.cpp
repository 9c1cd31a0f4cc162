/*
 * Turns a project thumbnail's image into the bytes of a JPEG file and back again. Encoding works
 * on a clone of the image: it writes the clone as JPEG into a temporary stream and then reads the
 * whole stream back. Decoding first checks that the bytes are a JPEG file, then decodes them with
 * a cap of max_thumbnail_pixels, and returns null with a warning when either step fails. Empty
 * input on either side gives an empty result and writes no log line.
 */
#include "fumorant2/project/thumbnail_codec.h"

#include "assetry/image.h"
#include "assetry/image_decode.h"
#include "assetry/image_stb.h"
#include "runtime/log.h"
#include "vfsys/stream.h"

namespace fumorant2 {

std::vector<uint8_t> encode_thumbnail_jpeg(vfsys::Context* vfsys_ctx, const Project_Thumbnail& thumbnail) {
    if (thumbnail.image == nullptr || thumbnail.image->layers.empty()) return {};
    // The encoder converts the pixels it is given in place: it gets a copy.
    std::unique_ptr<assetry::Image, Image_Deleter> copy(
        static_cast<assetry::Image*>(assetry::image_clone(nullptr, thumbnail.image.get(), 0)));
    // The temporary stream is opened only when the clone succeeded. A failed write or read leaves
    // `bytes` empty, and the stream is closed on every path past the null check.
    vfsys::Stream stream = copy ? vfsys::stream_temp(vfsys_ctx) : nullptr;
    if (stream == nullptr) return {};
    std::vector<uint8_t> bytes;
    if (assetry::image_write_jpg(nullptr, stream, copy.get(), 0)) {
        if (auto read = vfsys::stream_read_all(stream)) bytes = std::move(*read);
    }
    vfsys::stream_close(stream);
    return bytes;
}

std::unique_ptr<assetry::Image, Image_Deleter> decode_thumbnail_image(std::span<const uint8_t> bytes) {
    // Empty bytes mean that no thumbnail was stored, so there is nothing to warn about.
    if (bytes.empty()) return nullptr;
    if (!assetry::is_jpeg_file(bytes)) {
        runtime::log_warn("The project's thumbnail is not a JPEG file; it is left out");
        return nullptr;
    }
    std::unique_ptr<assetry::Image, Image_Deleter> image(
        assetry::jpeg_decode(bytes, "project thumbnail", max_thumbnail_pixels));
    if (image == nullptr) runtime::log_warn("The project's thumbnail cannot be read; it is left out");
    return image;
}

}  // namespace fumorant2
