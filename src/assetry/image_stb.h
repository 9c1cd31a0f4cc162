#pragma once
// The "PNG", "JPG", "HDR", "BMP" and "TGA" formats: probes, the common reader and the
// writers through stb_image_write (the PNG writer is in png_write.h). The reader's
// decoders are in image_decode.h.

#include <cstdint>

#include "assetry/assetry.h"

namespace assetry {

bool png_test(Context* ctx, vfsys::Stream stream);
bool jpg_test(Context* ctx, vfsys::Stream stream);
bool hdr_test(Context* ctx, vfsys::Stream stream);
bool bmp_test(Context* ctx, vfsys::Stream stream);
bool tga_test(Context* ctx, vfsys::Stream stream);

// Decodes whatever of the five formats the bytes are, under any of the five names, then
// applies the read flags. Refuses (and logs why) what the decoder finds damaged, a header
// claiming more pixels than the file can hold or than the cap allows, and a file that
// ends before its pixels do.
bool image_read_stb(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data);

bool image_write_jpg(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);
bool image_write_hdr(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);
bool image_write_bmp(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);
bool image_write_tga(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);

// The destination of stb_image_write's callback.
struct Stb_Write_Context {
    bool ok = true;
    vfsys::Stream stream = nullptr;
};
void stb_write_callback(void* context, void* data, int size);

}  // namespace assetry
