// LRX layered images (a binser document).

#include <span>

#include "assetry/lrx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    assetry::Image* image = nullptr;
    if (assetry::image_read_lrx_binser(std::span<const uint8_t>(data, size), &image)) assetry::image_free(image);
    return 0;
}
