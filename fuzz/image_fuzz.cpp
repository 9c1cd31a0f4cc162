// Any file through the registry's probing, as the program reads a file whose format it
// does not know: PNG, JPG, HDR, BMP, EXR, LRX, TGA, and VDB and ABC by their signatures.

#include "support/fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    assetry::Resource* resource = assetry::read_file(&e.assets, fuzz::input_path({data, size}), 0, "", {4096, 256});
    assetry::wait(resource);
    assetry::dispose(resource);
    return 0;
}
