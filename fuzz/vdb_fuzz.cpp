// OpenVDB files through the "VDB" reader.

#include "assetry/vdb.h"
#include "assetry/volume.h"
#include "support/fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    vfsys::Stream stream = fuzz::open_input({data, size});
    // open_input gives nullptr when the mem file cannot be made. That input is skipped rather than
    // counted as a failure.
    if (stream == nullptr) return 0;
    void* volume = nullptr;
    if (assetry::vdb_test(&e.assets, stream)) {
        // vdb_test may have moved the stream, so the read starts again from the first byte.
        stream->position = 0;
        if (assetry::volume_read(&e.assets, stream, 0, &volume)) assetry::volume_free(static_cast<assetry::Volume*>(volume));
    }
    vfsys::stream_close(stream);
    return 0;
}
