#include "fumorant2/project/thumbnail_codec.h"

#include "assetry/image.h"
#include "assetry/image_stb.h"
#include "vfsys/stream.h"

namespace fumorant2 {

std::vector<uint8_t> encode_thumbnail_jpeg(vfsys::Context* vfsys_ctx, const Project_Thumbnail& thumbnail) {
    if (thumbnail.image == nullptr || thumbnail.image->layers.empty()) return {};
    // The encoder converts the pixels it is given in place: it gets a copy.
    std::unique_ptr<assetry::Image, Image_Deleter> copy(
        static_cast<assetry::Image*>(assetry::image_clone(nullptr, thumbnail.image.get(), 0)));
    vfsys::Stream stream = copy ? vfsys::stream_temp(vfsys_ctx) : nullptr;
    if (stream == nullptr) return {};
    std::vector<uint8_t> bytes;
    if (assetry::image_write_jpg(nullptr, stream, copy.get(), 0)) {
        if (auto read = vfsys::stream_read_all(stream)) bytes = std::move(*read);
    }
    vfsys::stream_close(stream);
    return bytes;
}

std::unique_ptr<assetry::Image, Image_Deleter> decode_thumbnail_image(vfsys::Context* vfsys_ctx,
                                                                     std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    vfsys::Stream stream = vfsys::stream_temp(vfsys_ctx);
    if (stream == nullptr) return nullptr;
    void* data = nullptr;
    if (vfsys::stream_write_all(stream, bytes) && !assetry::image_read_stb(nullptr, stream, 0, &data)) data = nullptr;
    vfsys::stream_close(stream);
    return std::unique_ptr<assetry::Image, Image_Deleter>(static_cast<assetry::Image*>(data));
}

}  // namespace fumorant2
