#pragma once
// Buffered little-endian transfers for the VDB reader and writer. Both go through the
// stream's position, in large pieces, so that a file of many small fields costs few
// stream calls.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vfsys/stream.h"

namespace assetry {

// ---- Output -----------------------------------------------------------------------

struct Vdb_Output {
    vfsys::Stream stream = nullptr;
    std::vector<uint8_t> pending;  // bytes after the stream's position
    bool ok = true;
};

void vdb_output_init(Vdb_Output* out, vfsys::Stream stream);
// The file offset of the next byte.
inline uint64_t vdb_output_offset(const Vdb_Output* out) { return out->stream->position + out->pending.size(); }
bool vdb_write_bytes(Vdb_Output* out, const void* data, uint64_t size);
bool vdb_write_zeros(Vdb_Output* out, uint64_t size);
// Writes what is pending; the stream's position is then the output offset.
bool vdb_output_flush(Vdb_Output* out);

template <typename T>
    requires std::is_trivially_copyable_v<T>
bool vdb_write_value(Vdb_Output* out, const T& value) {
    return vdb_write_bytes(out, &value, sizeof value);
}
// A string: u32 length, then the bytes.
bool vdb_write_string(Vdb_Output* out, std::string_view text);

// ---- Input ------------------------------------------------------------------------

struct Vdb_Input {
    vfsys::Stream stream = nullptr;
    uint64_t size = 0;             // of the stream
    std::vector<uint8_t> buffer;   // bytes read ahead of `offset`
    uint64_t buffer_start = 0;     // file offset of buffer[0]
    uint64_t offset = 0;           // next byte the reader takes
};

// False when the stream's size cannot be had.
bool vdb_input_init(Vdb_Input* in, vfsys::Stream stream);
inline uint64_t vdb_input_left(const Vdb_Input* in) { return in->size - in->offset; }
// Each fails (logging where) when fewer bytes are left than asked for.
bool vdb_read_bytes(Vdb_Input* in, void* data, uint64_t size);
bool vdb_skip(Vdb_Input* in, uint64_t size);
bool vdb_read_string(Vdb_Input* in, std::string* text);

template <typename T>
    requires std::is_trivially_copyable_v<T>
bool vdb_read_value(Vdb_Input* in, T* value) {
    return vdb_read_bytes(in, value, sizeof *value);
}

}  // namespace assetry
