#pragma once
// Sequential transfers at a stream's position, shared by the probes and the encoders.

#include <cstdint>

#include "vfsys/stream.h"

namespace assetry {

// Reads exactly n bytes at the stream's position and advances it. False when the stream
// is not ok or a read moves nothing (which leaves the stream not ok).
bool stream_read_here(vfsys::Stream stream, void* data, uint64_t n);
// Writes exactly n bytes at the stream's position and advances it; false likewise.
bool stream_write_here(vfsys::Stream stream, const void* data, uint64_t n);

}  // namespace assetry
