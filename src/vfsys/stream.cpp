// Streams: opening, closing with the removal rules, and the positional calls.

#include "vfsys/stream.h"

#include "vfsys/path.h"

namespace vfsys {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

namespace {

// The system's own pseudo-file trees give no honest sizes; they are never cached.
bool cacheable_system_path(std::string_view path) {
    // The check is by prefix: "/proc/cpuinfo" and "/sys/class/net" are opened uncached.
    return !path.starts_with("/proc") && !path.starts_with("/sys");
}

// TEMPORARY always removes the file. REMOVE_ON_FAILURE removes it only when `failed` is set, so a
// stream that merely read to its end keeps its file.
bool removal_due(const Stream_Private* s) {
    return s->flags.has(Stream_Flag::TEMPORARY) || (s->flags.has(Stream_Flag::REMOVE_ON_FAILURE) && s->failed);
}

void mark_failed(Stream s) {
    s->ok = false;
    s->failed = true;
}

// A read that moved nothing is a failure unless it asked for nothing or began at or
// past the end. A stream whose size cannot be had (a device, a pipe) is taken to have
// reached its end.
bool read_failed_before_end(Stream s, uint64_t size, uint64_t offset) {
    if (size == 0) return false;
    // For a cache of size 100, a zero read at offset 50 is a failure, while one at offset 100 is
    // the end.
    if (s->flags.has(Stream_Flag::CACHED)) return offset < s->cache.size;
    Mount m = s->mount;
    if (m->operations->stat == nullptr) return false;
    std::optional<uint64_t> file_size = m->operations->stat(m, s->file);
    // A stat that gives nothing is also taken as the end, not as a failure.
    return file_size && offset < *file_size;
}

}  // namespace

Stream stream_open_file_on(Context* ctx, Mount mount, std::string_view path, Stream_Flags flags,
                           std::optional<Cache_Policy> policy) {
    std::string p = path_to_forward_slashes(path);
    // The flag rules are checked before any mount is touched: APPEND needs WRITE, and one of READ
    // or WRITE is required.
    if (flags.has(Stream_Flag::APPEND) && !flags.has(Stream_Flag::WRITE)) return nullptr;
    if (!flags.has(Stream_Flag::READ) && !flags.has(Stream_Flag::WRITE)) return nullptr;
    // On "sys" READ is added even when no policy is given. Only CACHED is taken back by the next
    // line.
    if (mount != nullptr && mount == ctx->sys_mount && cacheable_system_path(p))
        flags.incl(Stream_Flag::READ).incl(Stream_Flag::CACHED);
    // CACHED is dropped whenever no policy is given, including when the caller passed it.
    if (!policy) flags.excl(Stream_Flag::CACHED);
    if (mount == nullptr || mount->operations->open == nullptr) return nullptr;

    std::optional<File> file;
    {
        // The counters rise only after the open succeeded, matching the single decrement in
        // stream_cleanup.
        Guard guard(mount->lock);
        file = mount->operations->open(mount, p, file_flags(flags));
        if (!file) return nullptr;
        mount->statistics.opened_files.add(1);
        mount->statistics.total_files.add(1);
    }

    auto* s = new Stream_Private;
    s->file = *file;
    s->mount = mount;
    s->flags = flags;
    s->path = std::move(p);

    if (flags.has(Stream_Flag::APPEND)) {
        // APPEND needs the file's size to start the position at the end. Without a stat slot or a
        // size, the open fails and the file is closed again without removal.
        std::optional<uint64_t> size = mount->operations->stat ? mount->operations->stat(mount, s->file) : std::nullopt;
        if (!size) {
            stream_cleanup(s, false);
            return nullptr;
        }
        s->position = *size;
    }

    if (flags.has(Stream_Flag::CACHED)) {
        // `failed` is still false here, so removal_due removes the file only for a TEMPORARY
        // stream.
        if (!cache_init(&s->cache, s, *policy)) {
            s->flags.excl(Stream_Flag::CACHED);
            stream_cleanup(s, removal_due(s));
            return nullptr;
        }
        // With CREATE the file starts empty, so no size is read into the cache.
        if (flags.has(Stream_Flag::READ) && !flags.has(Stream_Flag::CREATE)) {
            std::optional<uint64_t> size = mount->operations->stat(mount, s->file);
            if (!size) {
                cache_fini(&s->cache);
                stream_cleanup(s, removal_due(s));
                return nullptr;
            }
            // Both the cache's extent and its size start at the file's current size.
            s->cache.extent = s->cache.size = *size;
        }
    }
    return s;
}

Stream stream_open_file(Context* ctx, std::string_view path, Stream_Flags flags, std::optional<Cache_Policy> policy) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r) return nullptr;
    return stream_open_file_on(ctx, r->mount, r->path, flags, policy);
}

// The temporary stream is never cached and is WRITE, CREATE and TEMPORARY, so stream_close removes
// its file.
Stream stream_temp(Context* ctx) {
    Mount sys = ctx->sys_mount;
    if (sys == nullptr || sys->operations->temp == nullptr) return nullptr;
    std::optional<Temp_File> temp;
    {
        Guard guard(sys->lock);
        temp = sys->operations->temp(sys);
        if (!temp) return nullptr;
        sys->statistics.opened_files.add(1);
        sys->statistics.total_files.add(1);
    }
    auto* s = new Stream_Private;
    s->file = temp->file;
    s->mount = sys;
    s->flags = {Stream_Flag::WRITE, Stream_Flag::CREATE, Stream_Flag::TEMPORARY};
    s->path = std::move(temp->path);
    return s;
}

bool stream_close(Stream stream) {
    if (stream == nullptr) return true;
    bool written_back = true;
    // The cache is written back before the file is closed. A write-back failure marks the stream
    // failed, so REMOVE_ON_FAILURE then removes the file.
    if (stream->flags.has(Stream_Flag::CACHED) && !cache_fini(&stream->cache)) {
        written_back = false;
        mark_failed(stream);
    }
    bool closed = stream_cleanup(stream, removal_due(stream));
    return written_back && closed;
}

bool stream_cleanup(Stream stream, bool remove) {
    if (stream == nullptr) return true;
    Mount m = stream->mount;
    bool last_on_auto_unmount = false;
    bool ok;
    {
        Guard guard(m->lock);
        ok = m->operations->close(m, stream->file);
        // The file is released whatever close reports (a zip store can fail after the
        // entry is let go), so the count drops every time; else the mount could never
        // be unmounted again.
        uint64_t before = m->statistics.opened_files.add(uint64_t(-1));
        // Adding uint64_t(-1) wraps around to a decrement of one. A result of 1 marks the mount's
        // last open file, which on an AUTO_UNMOUNT mount leads to the unmount below.
        last_on_auto_unmount = before == 1 && m->flags.has(Mount_Flag::AUTO_UNMOUNT);
        // Removed before a possible unmount: the mount must still exist. The file may be
        // gone already (a linked mem file goes with its stream), so this decides nothing.
        if (remove && m->operations->remove) m->operations->remove(m, stream->path);
    }
    // The unmount runs after the mount lock is released. It goes through unmount, not
    // unmount_unlocked.
    if (last_on_auto_unmount) unmount(m->ctx, m);
    delete stream;
    return ok;
}

uint64_t stream_read_at(Stream stream, void* data, uint64_t size, uint64_t offset) {
    uint64_t count;
    if (stream->flags.has(Stream_Flag::CACHED)) {
        // Cached reads go through the cache. Only uncached reads are added to the mount's rd_bytes
        // here, and a mount without read_at reads 0 bytes.
        count = cache_read_at(&stream->cache, data, size, offset);
    } else {
        Mount m = stream->mount;
        count = m->operations->read_at ? m->operations->read_at(m, stream->file, data, size, offset) : 0;
        m->statistics.rd_bytes.add(count);
    }
    if (count == 0) {
        stream->ok = false;
        // Only a zero read before the end sets `failed`. Reaching the end clears `ok` alone.
        if (read_failed_before_end(stream, size, offset)) stream->failed = true;
    }
    return count;
}

uint64_t stream_write_at(Stream stream, const void* data, uint64_t size, uint64_t offset) {
    uint64_t count;
    if (stream->flags.has(Stream_Flag::CACHED)) {
        count = cache_write_at(&stream->cache, data, size, offset);
    } else {
        Mount m = stream->mount;
        count = m->operations->write_at ? m->operations->write_at(m, stream->file, data, size, offset) : 0;
        m->statistics.wr_bytes.add(count);
    }
    if (count == 0) {
        stream->ok = false;
        // A write has no end-of-file case: any zero count for a non-zero size is a failure.
        if (size != 0) stream->failed = true;
    }
    return count;
}

std::optional<uint64_t> stream_size(Stream stream) {
    if (!stream->ok) return std::nullopt;
    // A cached stream reports the cache's size, which can be ahead of the file until the cache is
    // written back.
    if (stream->flags.has(Stream_Flag::CACHED)) return stream->cache.size;
    Mount m = stream->mount;
    std::optional<uint64_t> size = m->operations->stat ? m->operations->stat(m, stream->file) : std::nullopt;
    if (!size) stream->ok = false;
    return size;
}

bool stream_truncate(Stream stream, uint64_t size) {
    if (!stream->ok) return false;
    bool ok;
    if (stream->flags.has(Stream_Flag::CACHED)) {
        ok = cache_truncate(&stream->cache, size);
    } else {
        Mount m = stream->mount;
        ok = m->operations->truncate && m->operations->truncate(m, stream->file, size);
    }
    // A failed truncate marks the stream failed, so REMOVE_ON_FAILURE then removes the file at
    // close.
    if (!ok) mark_failed(stream);
    return ok;
}

bool stream_flush(Stream stream) {
    if (!stream->ok) return false;
    if (stream->flags.has(Stream_Flag::CACHED) && !cache_flush(&stream->cache)) return false;
    Mount m = stream->mount;
    // A mount without a flush slot counts as a failed flush.
    if (m->operations->flush && m->operations->flush(m, stream->file)) return true;
    mark_failed(stream);
    return false;
}

// The mount's reset runs first, if it has one. Both flags are cleared and the position is left as
// it was.
void stream_reset(Stream stream) {
    Mount m = stream->mount;
    if (m->operations->reset) m->operations->reset(m, stream->file);
    stream->ok = true;
    stream->failed = false;
}

bool stream_ready(Stream stream) {
    Mount m = stream->mount;
    // A mount without a ready slot is never ready.
    return m->operations->ready && m->operations->ready(m, stream->file);
}

}  // namespace vfsys
