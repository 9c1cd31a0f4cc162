#pragma once
// Streams: an open file of a mount with an ok flag, a position for the sequential
// helpers and, on the sys mount, a page cache.
//
// `ok` is true at open and turns false after any read or write that moves nothing (end
// of file or failure) or a failed size query; only stream_reset makes it true again.
// A stream has no lock: one thread uses it at a time.
//
// Close every stream with stream_close: it writes back the cache, truncates a written
// file to the stream's size, closes the file and removes it when the stream is
// TEMPORARY, or REMOVE_ON_FAILURE and failed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/context.h"
#include "taskpool/sync.h"
#include "vfsys/cache.h"
#include "vfsys/vfsys.h"

namespace vfsys {

enum class Stream_Flag : uint8_t {
    READ = 0,
    WRITE = 1,
    CREATE = 2,             // create the file, replacing an existing one
    APPEND = 3,             // start the position at the end of the file (needs WRITE)
    TEMPORARY = 4,          // remove the file when the stream is closed
    REMOVE_ON_FAILURE = 5,  // remove the file when the stream is closed while failed
    CACHED = 6,             // the stream has a page cache (set by the open)
};
using Stream_Flags = Bit_Set<Stream_Flag>;

// The low four bits of a stream's flags are the File_Flags handed to the mount.
inline File_Flags file_flags(Stream_Flags flags) { return File_Flags::from_bits(flags.bits & 0xF); }

struct Stream_Private {
    File file = nullptr;
    Mount mount = nullptr;
    Stream_Flags flags;
    std::string path;  // mount-relative, forward slashes; used to remove the file
    bool ok = true;
    // Where the sequential helpers read and write; positional calls ignore it.
    uint64_t position = 0;
    // Set with `ok` when something failed for another reason than a read reaching the
    // end of the file; REMOVE_ON_FAILURE removes the file at close only then.
    bool failed = false;
    Cache cache;  // valid when CACHED is set
};
using Stream = Stream_Private*;

// Opening and closing. A cache policy gives a page cache on the sys mount (where the
// open also adds READ, so partly written pages keep the file's other bytes).
Stream stream_open_file_on(Context* ctx, Mount mount, std::string_view path, Stream_Flags flags,
                           std::optional<Cache_Policy> policy = std::nullopt);
Stream stream_open_file(Context* ctx, std::string_view path, Stream_Flags flags,
                        std::optional<Cache_Policy> policy = std::nullopt);
// A new temporary file on the sys mount, removed when the stream is closed.
Stream stream_temp(Context* ctx);
// Closes the stream (null does nothing). False when cached data could not be written
// back or the file could not be closed.
bool stream_close(Stream stream);
// Closes the file without touching a cache, removes it when asked, frees the stream.
// False when the file could not be closed.
bool stream_cleanup(Stream stream, bool remove);

// Positional transfers; the count is 0 when nothing moved, which makes the stream not ok.
uint64_t stream_read_at(Stream stream, void* data, uint64_t size, uint64_t offset);
uint64_t stream_write_at(Stream stream, const void* data, uint64_t size, uint64_t offset);

std::optional<uint64_t> stream_size(Stream stream);
bool stream_truncate(Stream stream, uint64_t size);
bool stream_flush(Stream stream);
void stream_reset(Stream stream);
bool stream_ready(Stream stream);

// Sequential helpers.
std::optional<std::vector<uint8_t>> stream_read_all(Stream stream);
// Writes from the start; bytes after the written length are not cut off.
bool stream_write_all(Stream stream, std::span<const uint8_t> bytes);
// Copies `count` bytes from the source's position to the destination's.
bool stream_copy(Stream destination, Stream source, uint64_t count);
// The standard (zip) CRC-32 of the whole stream, from offset 0.
std::optional<uint32_t> stream_crc32(Stream stream);

namespace detail {
bool stream_read_exact(Stream stream, void* data, uint64_t size);
bool stream_write_exact(Stream stream, const void* data, uint64_t size);
}  // namespace detail

// A plain fixed-size value at the stream's position.
template <typename T>
    requires std::is_trivially_copyable_v<T>
std::optional<T> stream_read_value(Stream stream) {
    T value;
    if (!detail::stream_read_exact(stream, &value, sizeof(T))) return std::nullopt;
    return value;
}
template <typename T>
    requires std::is_trivially_copyable_v<T>
bool stream_write_value(Stream stream, const T& value) {
    return detail::stream_write_exact(stream, &value, sizeof(T));
}

// Whole files, through a {4096, 256} page cache where the mount has one.
std::optional<std::vector<uint8_t>> read_entire_file(Context* ctx, std::string_view path);
// False also when the bytes could not be written back to the medium at close.
bool write_entire_file(Context* ctx, std::string_view path, std::span<const uint8_t> bytes);
// Replaces the file in one step: the bytes go to a new file beside it, are flushed to the
// medium and renamed over the target through the mount's rename slot, so a reader sees
// the old file or the new one, never a part. On failure the target is untouched and the
// new file is removed. Mounts whose rename will not replace a file (mem) fail when the
// target exists. A system file is replaced where its symbolic links lead, the new file
// takes its permissions, and a read-only one (is_read_only_file) fails untouched.
bool write_entire_file_atomic(Context* ctx, std::string_view path, std::span<const uint8_t> bytes);

// Whether the path names an existing system file that its permissions keep from being
// written.
bool is_read_only_file(Context* ctx, std::string_view path);

// The read callback for libraries that may call from several threads: the mutex
// serialises them and the caller's logger is restored for the call. Returns the count
// read (0 on failure).
struct Locked_Read {
    runtime::Logger logger;
    Stream stream = nullptr;
    taskpool::Mutex mutex;
};
uint64_t stream_read_at_locked(Locked_Read* user, void* buffer, uint64_t size, uint64_t offset);

}  // namespace vfsys
