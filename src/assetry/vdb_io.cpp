/*
 * Batches writes into a pending buffer of up to 1 MiB and serves reads from a read-ahead buffer of
 * up to 256 KiB. Output keeps a sticky ok flag: after the first failed write nothing more reaches
 * the stream and every later call returns false, so a writer can check once at the end. Input
 * tracks its own offset against the stream's size, checks each request against the bytes left
 * before touching the stream, and reads at explicit offsets. A skip only moves the offset, so one
 * that lands inside the buffer costs no stream call.
 */
#include "assetry/vdb_io.h"

#include <algorithm>

#include "assetry/stream_io.h"
#include "runtime/log.h"

namespace assetry {

namespace {

constexpr uint64_t OUTPUT_CHUNK = 1 << 20;
constexpr uint64_t INPUT_CHUNK = 256 << 10;

// Loops because a stream read may return fewer bytes than asked; a zero count, at the end or on an
// error, fails the whole read.
bool read_at(vfsys::Stream stream, void* data, uint64_t size, uint64_t offset) {
    auto* bytes = static_cast<uint8_t*>(data);
    for (uint64_t done = 0; done < size;) {
        uint64_t count = vfsys::stream_read_at(stream, bytes + done, size - done, offset + done);
        if (count == 0) return false;
        done += count;
    }
    return true;
}

bool check_left(const Vdb_Input* in, uint64_t size) {
    if (size <= vdb_input_left(in)) return true;
    runtime::log_error("Unexpected end of file at offset {}: {} bytes needed, {} left", in->offset, size,
                       vdb_input_left(in));
    return false;
}

}  // namespace

// ---- Output -----------------------------------------------------------------------

void vdb_output_init(Vdb_Output* out, vfsys::Stream stream) {
    out->stream = stream;
    out->pending.clear();
    out->pending.reserve(OUTPUT_CHUNK);
    out->ok = true;
}

bool vdb_output_flush(Vdb_Output* out) {
    if (out->ok && !out->pending.empty()) {
        // Once ok is false nothing more is written, yet pending is still cleared so it cannot grow
        // without bound.
        out->ok = stream_write_here(out->stream, out->pending.data(), out->pending.size());
    }
    out->pending.clear();
    return out->ok;
}

bool vdb_write_bytes(Vdb_Output* out, const void* data, uint64_t size) {
    // Flushing before the direct write below keeps the bytes in file order: with 1000 bytes
    // pending and a 2 MiB block, the 1000 go out first.
    if (out->pending.size() + size > OUTPUT_CHUNK && !vdb_output_flush(out)) return false;
    if (size >= OUTPUT_CHUNK) {
        out->ok = out->ok && stream_write_here(out->stream, data, size);
        return out->ok;
    }
    auto* bytes = static_cast<const uint8_t*>(data);
    out->pending.insert(out->pending.end(), bytes, bytes + size);
    return out->ok;
}

bool vdb_write_zeros(Vdb_Output* out, uint64_t size) {
    while (size > 0) {
        if (out->pending.size() == OUTPUT_CHUNK && !vdb_output_flush(out)) return false;
        // Fills up to the chunk's end: with 1,048,000 bytes pending and 1000 zeros asked, 576 go
        // in now and 424 after the flush.
        uint64_t n = std::min(size, OUTPUT_CHUNK - out->pending.size());
        out->pending.resize(out->pending.size() + n, 0);
        size -= n;
    }
    return out->ok;
}

bool vdb_write_string(Vdb_Output* out, std::string_view text) {
    return vdb_write_value(out, static_cast<uint32_t>(text.size())) && vdb_write_bytes(out, text.data(), text.size());
}

// ---- Input ------------------------------------------------------------------------

bool vdb_input_init(Vdb_Input* in, vfsys::Stream stream) {
    std::optional<uint64_t> size = vfsys::stream_size(stream);
    if (!size) return false;
    in->stream = stream;
    in->size = *size;
    in->buffer.clear();
    in->buffer_start = 0;
    in->offset = 0;
    return true;
}

bool vdb_read_bytes(Vdb_Input* in, void* data, uint64_t size) {
    if (!check_left(in, size)) return false;
    auto* bytes = static_cast<uint8_t*>(data);
    uint64_t buffer_end = in->buffer_start + in->buffer.size();
    // Bytes still buffered from the last read-ahead are taken first; after a skip or a direct read
    // the offset may lie outside the buffer.
    if (in->offset >= in->buffer_start && in->offset < buffer_end) {
        uint64_t n = std::min(size, buffer_end - in->offset);
        std::memcpy(bytes, in->buffer.data() + (in->offset - in->buffer_start), n);
        bytes += n;
        size -= n;
        in->offset += n;
    }
    if (size == 0) return true;
    if (size >= INPUT_CHUNK) {
        // Large blocks go straight to their destination.
        if (!read_at(in->stream, bytes, size, in->offset)) {
            runtime::log_error("Failed to read {} bytes at offset {}", size, in->offset);
            return false;
        }
        in->offset += size;
        return true;
    }
    // check_left has passed, so n is at least size and the copy below stays inside the buffer.
    uint64_t n = std::min(INPUT_CHUNK, in->size - in->offset);
    in->buffer.resize(n);
    in->buffer_start = in->offset;
    if (!read_at(in->stream, in->buffer.data(), n, in->offset)) {
        in->buffer.clear();
        runtime::log_error("Failed to read {} bytes at offset {}", n, in->offset);
        return false;
    }
    std::memcpy(bytes, in->buffer.data(), size);
    in->offset += size;
    return true;
}

bool vdb_skip(Vdb_Input* in, uint64_t size) {
    if (!check_left(in, size)) return false;
    in->offset += size;
    return true;
}

bool vdb_read_string(Vdb_Input* in, std::string* text) {
    uint32_t length = 0;
    // The length is checked against the bytes left before the resize, so a corrupt length fails
    // instead of allocating.
    if (!vdb_read_value(in, &length) || !check_left(in, length)) return false;
    text->resize(length);
    return vdb_read_bytes(in, text->data(), length);
}

}  // namespace assetry
