#include <unistd.h>

#include <atomic>

#include <fmt/format.h>

#include "vfsys/stream.h"

namespace vfsys {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

// Unique among the program's writers (the process id) and its threads (the counter).
std::string sibling_name(std::string_view path) {
    static std::atomic<uint64_t> counter{0};
    return fmt::format("{}.{}-{}.tmp", path, getpid(), counter.fetch_add(1));
}

bool write_and_flush(Context* ctx, Mount mount, std::string_view path, std::span<const uint8_t> bytes) {
    Stream s = stream_open_file_on(ctx, mount, path, {Stream_Flag::WRITE, Stream_Flag::CREATE});
    if (s == nullptr) return false;
    bool ok = stream_write_all(s, bytes) && stream_flush(s);
    return stream_close(s) && ok;
}

}  // namespace

bool write_entire_file_atomic(Context* ctx, std::string_view path, std::span<const uint8_t> bytes) {
    std::optional<Resolved_Path> target = find_mount_for_path(ctx, path);
    if (!target) return false;
    Mount mount = target->mount;
    const std::string temp = sibling_name(target->path);
    bool ok = write_and_flush(ctx, mount, temp, bytes);

    Guard guard(mount->lock);
    ok = ok && mount->operations->rename != nullptr && mount->operations->rename(mount, temp, target->path);
    if (!ok && mount->operations->remove != nullptr) mount->operations->remove(mount, temp);
    return ok;
}

}  // namespace vfsys
