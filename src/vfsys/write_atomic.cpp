/*
 * Replaces a file's whole content by writing it to a uniquely named sibling file on the same
 * mount, flushing it, and renaming that file over the target, so a failure before the rename
 * leaves the old content in place. On the system mount the link target is what gets replaced, its
 * mode is copied onto the new file first, and read-only files are refused. is_read_only_file
 * applies the same test without writing.
 */
#include <unistd.h>

#include <atomic>

#include <fmt/format.h>

#include "runtime/log.h"
#include "vfsys/stream.h"
#include "vfsys/sys_files.h"

namespace vfsys {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

// Unique among the program's writers (the process id) and its threads (the counter).
std::string sibling_name(std::string_view path) {
    static std::atomic<uint64_t> counter{0};
    // fetch_add gives calls that run at the same time in one process distinct numbers.
    return fmt::format("{}.{}-{}.tmp", path, getpid(), counter.fetch_add(1));
}

bool write_and_flush(Context* ctx, Mount mount, std::string_view path, std::span<const uint8_t> bytes) {
    Stream s = stream_open_file_on(ctx, mount, path, {Stream_Flag::WRITE, Stream_Flag::CREATE});
    if (s == nullptr) return false;
    bool ok = stream_write_all(s, bytes) && stream_flush(s);
    // The stream is closed even after a failed write, and a failed close also fails the result.
    return stream_close(s) && ok;
}

}  // namespace

bool write_entire_file_atomic(Context* ctx, std::string_view path, std::span<const uint8_t> bytes) {
    std::optional<Resolved_Path> target = find_mount_for_path(ctx, path);
    if (!target) return false;
    Mount mount = target->mount;
    // A system file is replaced where its links lead, keeping its permissions; one that
    // they keep from being written is not replaced at all.
    const bool system_file = mount == ctx->sys_mount;
    const std::string replaced = system_file ? sys_link_target(target->path) : target->path;
    if (system_file && sys_file_is_read_only(replaced)) {
        runtime::log_error("'{}' is read-only; it is left as it is", path);
        return false;
    }
    const std::optional<uint32_t> mode = system_file ? sys_file_mode(replaced) : std::nullopt;
    const std::string temp = sibling_name(replaced);
    bool ok = write_and_flush(ctx, mount, temp, bytes);
    if (ok && mode) ok = sys_set_file_mode(temp, *mode);

    Guard guard(mount->lock);
    ok = ok && mount->operations->rename != nullptr && mount->operations->rename(mount, temp, replaced);
    // On any failure the temporary file is removed so that no stray sibling is left behind.
    if (!ok && mount->operations->remove != nullptr) mount->operations->remove(mount, temp);
    return ok;
}

bool is_read_only_file(Context* ctx, std::string_view path) {
    const std::optional<Resolved_Path> target = find_mount_for_path(ctx, path);
    return target && target->mount == ctx->sys_mount && sys_file_is_read_only(sys_link_target(target->path));
}

}  // namespace vfsys
