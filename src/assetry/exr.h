#pragma once
// The "EXR" format of the registry: OpenEXR files through the library's core C API,
// read into and written from the image model.
//
// Reading: every part's channels are grouped into layers by the text before the last
// "." ("main" without one; in a multi-part file, the part's name); layers of R, Y,
// RG, RGB or RGBA channels become image layers of the first channel's pixel type. Parts
// of scanlines and tiled parts are read (a tiled part's full-resolution level); deep
// parts are refused.
// Writing: scanline files, PIZ, one part named "Fumorant" holding every layer (all of
// one size) or, with flag value 4, one part per layer named after it.
//
// Pixels are never read or written outside a layer's buffer: chunks are placed by
// their rows in the data window, whatever row it starts at, and a channel that does
// not fit its layer fails the operation.

#include <openexr.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "vfsys/stream.h"

namespace assetry {

// Flag value of image_write_exr asking for one part per layer.
constexpr uint64_t EXR_WRITE_MULTI_PART = 4;

// Registry entries.
bool exr_test(Context* ctx, vfsys::Stream stream);
bool image_read_exr(Context* ctx, vfsys::Stream stream, uint64_t flags, void** out);
bool image_write_exr(Context* ctx, vfsys::Stream stream, void* image, uint64_t flags);

// The user data of one library context: the stream, the caller's logger (restored in
// every callback, which the library may call from its own threads) and the lock that
// serialises stream access.
struct EXR_Stream_Data {
    vfsys::Locked_Read locked;
    taskpool::Atomic<int32_t> failed;  // the library's verdict, set when it finishes
};

// Starts a library context on the stream (reading, or writing straight into it). The
// data must outlive the context, which the caller ends with exr_finish.
exr_result_t exr_start(exr_context_t* ctxt, EXR_Stream_Data* data, vfsys::Stream stream, bool write);

// "R" for a plain name or a layer named "main", else "<layer>.R".
std::string exr_channel_name(const Image_Layer& layer, char letter, bool plain);

// Points the coder's channel of component `component` ("RGBA"[component]; a channel
// "Y" counts as "R") of the layer at the layer's pixels from `row` and `column` on (the
// encoder always writes whole rows). False when the coder has no such channel or the
// channel's block would not fit in the layer.
bool exr_bind_channel(int component, Image_Layer* layer, int64_t row, int64_t column, exr_decode_pipeline_t* decoder);
bool exr_bind_channel(int component, const Image_Layer* layer, int64_t row, exr_encode_pipeline_t* encoder);

// The EXR pixel type of a format's components; false for formats EXR cannot hold.
bool exr_pixel_type(Image_Format format, exr_pixel_type_t* type);

}  // namespace assetry
