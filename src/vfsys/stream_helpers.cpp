// The sequential helpers over streams and the whole-file calls.

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "vfsys/stream.h"

namespace vfsys {

namespace {

constexpr uint64_t BLOCK = 262144;              // copy and checksum buffer
constexpr uint64_t CHUNK = 4096;                // reads of streams without a size
constexpr uint64_t UNSIZED_LIMIT = 1ull << 28;  // bounds reading an endless device
constexpr Cache_Policy WHOLE_FILE_POLICY{4096, 256};

bool seek_to_start(Stream s) {
    // stream_size fails on a stream that is not ok or has no size, so this also rejects pipes and
    // devices.
    if (!stream_size(s)) return false;
    s->position = 0;
    return true;
}

bool read_fully(Stream s, uint8_t* data, uint64_t size, uint64_t offset) {
    // A transfer may move fewer bytes than asked, so the loop continues at offset + done. A zero
    // count stops it, with ok and failed already set by stream_read_at.
    for (uint64_t done = 0; done < size;) {
        uint64_t n = stream_read_at(s, data + done, size - done, offset + done);
        if (n == 0) return false;
        done += n;
    }
    return true;
}

bool write_fully(Stream s, const uint8_t* data, uint64_t size, uint64_t offset) {
    for (uint64_t done = 0; done < size;) {
        uint64_t n = stream_write_at(s, data + done, size - done, offset + done);
        if (n == 0) return false;
        done += n;
    }
    return true;
}

// For streams that cannot tell their size: 4096-byte chunks from offset 0 until a read
// moves nothing. A read that failed (rather than ended) fails the whole.
std::optional<std::vector<uint8_t>> read_in_chunks(Stream s) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[CHUNK];
    // Each chunk is read at bytes.size(), continuing where the last ended. The first zero read
    // ends the loop and also clears ok.
    for (uint64_t n; (n = stream_read_at(s, chunk, CHUNK, bytes.size())) != 0;) {
        // A chunk that would take the total past 268435456 bytes fails the whole read instead of
        // growing the buffer further.
        if (bytes.size() + n > UNSIZED_LIMIT) return std::nullopt;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // `failed` tells a read that failed apart from one that reached the end.
    if (s->failed) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> stream_read_all(Stream stream) {
    if (stream->failed) return std::nullopt;
    if (stream->ok) {
        // With a known size the buffer is allocated once. A size of 0 gives an empty vector. If
        // stream_size fails, it clears ok and the chunked path is taken.
        if (std::optional<uint64_t> size = stream_size(stream)) {
            std::vector<uint8_t> bytes(*size);
            stream->position = 0;
            if (!read_fully(stream, bytes.data(), *size, stream->position)) return std::nullopt;
            stream->position += *size;
            return bytes;
        }
    }
    return read_in_chunks(stream);
}

bool stream_write_all(Stream stream, std::span<const uint8_t> bytes) {
    // Unsized streams fail here, because seek_to_start needs a size.
    if (!stream->ok || !seek_to_start(stream)) return false;
    if (!write_fully(stream, bytes.data(), bytes.size(), stream->position)) return false;
    stream->position += bytes.size();
    return true;
}

bool stream_copy(Stream destination, Stream source, uint64_t count) {
    if (count == 0) return true;
    auto buffer = std::make_unique<uint8_t[]>(BLOCK);
    uint64_t remaining = count;
    // The chunk halves until the rest is consumed. For a count of 300000: one chunk of 262144,
    // then 32768, 4096, 512, 256, 128, 64 and 32. The last chunk is 1 byte, so any count is
    // finished.
    for (uint64_t chunk = BLOCK; chunk > 0 && remaining > 0; chunk >>= 1) {
        while (remaining >= chunk) {
            // `ok` is checked before each chunk, so a stream already left not ok stops the copy. A
            // partial copy leaves both positions advanced.
            if (!source->ok || !read_fully(source, buffer.get(), chunk, source->position)) return false;
            source->position += chunk;
            if (!destination->ok || !write_fully(destination, buffer.get(), chunk, destination->position))
                return false;
            destination->position += chunk;
            remaining -= chunk;
        }
    }
    return true;
}

std::optional<uint32_t> stream_crc32(Stream stream) {
    if (!stream->ok) return std::nullopt;
    std::optional<uint64_t> size = stream_size(stream);
    if (!size) return std::nullopt;
    auto buffer = std::make_unique<uint8_t[]>(BLOCK);
    // crc32(0, Z_NULL, 0) gives zlib's initial CRC value.
    uLong crc = crc32(0, Z_NULL, 0);
    for (uint64_t offset = 0; offset < *size;) {
        // n is at most BLOCK, so it fits the uInt that crc32 takes. The stream's position is not
        // used or changed.
        uint64_t n = stream_read_at(stream, buffer.get(), std::min(BLOCK, *size - offset), offset);
        if (n == 0) return std::nullopt;
        crc = crc32(crc, buffer.get(), uInt(n));
        offset += n;
    }
    return uint32_t(crc);
}

namespace detail {

bool stream_read_exact(Stream stream, void* data, uint64_t size) {
    // The position advances only when every byte moved. After a short read it stays where it was.
    if (!stream->ok || !read_fully(stream, static_cast<uint8_t*>(data), size, stream->position)) return false;
    stream->position += size;
    return true;
}

bool stream_write_exact(Stream stream, const void* data, uint64_t size) {
    if (!stream->ok || !write_fully(stream, static_cast<const uint8_t*>(data), size, stream->position))
        return false;
    stream->position += size;
    return true;
}

}  // namespace detail

std::optional<std::vector<uint8_t>> read_entire_file(Context* ctx, std::string_view path) {
    Stream s = stream_open_file(ctx, path, {Stream_Flag::READ}, WHOLE_FILE_POLICY);
    if (s == nullptr) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = stream_read_all(s);
    // The close result is ignored: for a read, the bytes alone decide the result.
    stream_close(s);
    return bytes;
}

bool write_entire_file(Context* ctx, std::string_view path, std::span<const uint8_t> bytes) {
    Stream s = stream_open_file(ctx, path, {Stream_Flag::WRITE, Stream_Flag::CREATE}, WHOLE_FILE_POLICY);
    if (s == nullptr) return false;
    bool written = stream_write_all(s, bytes);
    // The close runs even after a failed write, and its result counts, since it writes the cache
    // back.
    bool closed = stream_close(s);
    return written && closed;
}

// The mutex is held for the whole call. The thread's logger is swapped for the caller's stored one
// and restored after the read.
uint64_t stream_read_at_locked(Locked_Read* user, void* buffer, uint64_t size, uint64_t offset) {
    taskpool::Lock_Guard<taskpool::Mutex> guard(user->mutex);
    runtime::Logger& logger = runtime::context().logger;
    runtime::Logger saved = logger;
    logger = user->logger;
    uint64_t count = stream_read_at(user->stream, buffer, size, offset);
    logger = saved;
    return count;
}

}  // namespace vfsys
