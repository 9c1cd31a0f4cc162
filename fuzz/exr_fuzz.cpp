// OpenEXR files through the "EXR" reader.

#include "assetry/exr.h"
#include "support/fuzz_env.h"

// Only a successful read hands back an image to free; on failure the pointer stays null, and the
// stream is closed either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    vfsys::Stream stream = fuzz::open_input({data, size});
    if (stream == nullptr) return 0;
    void* image = nullptr;
    if (assetry::image_read_exr(&e.assets, stream, 0, &image)) assetry::image_free(static_cast<assetry::Image*>(image));
    vfsys::stream_close(stream);
    return 0;
}
