/*
 * Moves exactly n bytes at a stream's position by looping positioned reads or writes until all
 * have moved, and advances the position only after the whole transfer, so the probes and encoders
 * can work sequentially.
 */
#include "assetry/stream_io.h"

namespace assetry {

bool stream_read_here(vfsys::Stream stream, void* data, uint64_t n) {
    if (!stream->ok) return false;
    auto* bytes = static_cast<uint8_t*>(data);
    for (uint64_t done = 0; done < n;) {
        uint64_t count = vfsys::stream_read_at(stream, bytes + done, n - done, stream->position + done);
        // A move of zero bytes stops the transfer with the position unchanged.
        if (count == 0) return false;
        done += count;
    }
    stream->position += n;
    return true;
}

bool stream_write_here(vfsys::Stream stream, const void* data, uint64_t n) {
    if (!stream->ok) return false;
    auto* bytes = static_cast<const uint8_t*>(data);
    for (uint64_t done = 0; done < n;) {
        uint64_t count = vfsys::stream_write_at(stream, bytes + done, n - done, stream->position + done);
        if (count == 0) return false;
        done += count;
    }
    stream->position += n;
    return true;
}

}  // namespace assetry
