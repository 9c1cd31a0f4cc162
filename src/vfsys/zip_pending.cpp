// The pending copy of an archive mounted for writing: made from the archive when it is
// mounted, changed while mounted, and moved over the archive at release, but only when
// it is whole. The archive itself is never written in between.

#include "runtime/log.h"
#include "vfsys/zip_internal.h"
#include "vfsys/zip_mount.h"

namespace vfsys {

namespace {

Stream_Flags stream_flags(File_Flags flags) { return Stream_Flags::from_bits(flags.bits); }

Stream open_path(Context* ctx, std::string_view path, Stream_Flags flags) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    return r ? stream_open_file_on(ctx, r->mount, r->path, flags, zip_cache_policy) : nullptr;
}

// Replaces the pending copy with a fresh copy of the archive when the archive exists,
// through a ".tmp" file so that a failed copy never leaves a half pending copy behind.
bool refresh_pending_copy(Context* ctx, std::string_view archive_path, const std::string& pending) {
    Stream archive = open_path(ctx, archive_path, {Stream_Flag::READ});
    if (archive == nullptr) return true;  // no archive yet: the pending copy is taken as found
    const std::string tmp = pending + ".tmp";
    bool ok = false;
    if (std::optional<uint64_t> size = stream_size(archive)) {
        if (Stream copy = open_path(ctx, tmp, {Stream_Flag::WRITE, Stream_Flag::CREATE})) {
            ok = stream_copy(copy, archive, *size);
            ok = stream_close(copy) && ok;
        }
    }
    if (!ok)
        runtime::log_error("Zip archive '{}': could not copy it to '{}'", archive_path, tmp);
    else if (!(ok = zip_move(ctx, tmp, pending)))
        runtime::log_error("Zip archive '{}': could not move '{}' to '{}'", archive_path, tmp, pending);
    stream_close(archive);
    return ok;
}

}  // namespace

bool zip_move_on(Mount mount, std::string_view from, std::string_view to) {
    if (mount->operations->rename == nullptr) return false;
    taskpool::Lock_Guard<taskpool::Recursive_Mutex> guard(mount->lock);
    return mount->operations->rename(mount, from, to);
}

bool zip_move(Context* ctx, std::string_view from, std::string_view to) {
    std::optional<Resolved_Path> a;
    std::optional<Resolved_Path> b;
    {
        taskpool::Lock_Guard<taskpool::Recursive_Mutex> guard(ctx->mount_mutex);
        a = find_mount_for_path_unlocked(ctx, from);
        b = find_mount_for_path_unlocked(ctx, to);
    }
    if (!a || !b || a->mount != b->mount) return false;
    return zip_move_on(a->mount, a->path, b->path);
}

bool zip_open_file(Zip_Mount* zip, Context* ctx, std::string_view path, File_Flags flags) {
    Stream archive = nullptr;
    if (flags.has(File_Flag::WRITE)) {
        const std::string pending = std::string(path) + ".pending";
        if (!refresh_pending_copy(ctx, path, pending)) return false;
        std::optional<Resolved_Path> r = find_mount_for_path(ctx, pending);
        if (!r) return false;
        archive = stream_open_file_on(ctx, r->mount, r->path, stream_flags(flags), zip_cache_policy);
        if (archive == nullptr) return false;
        zip->archive_path = path;
        zip->pending_path = pending;
        zip->pending_mount = r->mount;
        zip->pending_relative = r->path;
    } else {
        archive = open_path(ctx, path, stream_flags(flags));
        if (archive == nullptr) return false;
    }
    if (zip_open_stream(zip, ctx, archive, flags)) return true;
    // A working copy that could not be read is not known to be whole: it is left as it
    // is and never committed.
    zip->archive_path.clear();
    zip->pending_path.clear();
    zip->pending_mount = nullptr;
    return false;
}

void zip_close_unlocked(Zip_Mount* zip) {
    zip->entries.clear();
    const bool written = stream_close(zip->stream);
    zip->stream = nullptr;
    if (!zip->archive_path.empty()) {
        if (zip->damaged)
            runtime::log_error("Zip archive '{}' was left unchanged: its working copy '{}' is damaged",
                               zip->archive_path, zip->pending_path);
        else if (!written)
            runtime::log_error("Zip archive '{}' was left unchanged: its working copy '{}' could not be written completely",
                               zip->archive_path, zip->pending_path);
        else if (!zip_move(zip->ctx, zip->pending_path, zip->archive_path))
            runtime::log_error("Zip archive '{}' was left unchanged: its working copy '{}' could not replace it",
                               zip->archive_path, zip->pending_path);
        zip->archive_path.clear();
        zip->pending_path.clear();
        zip->pending_mount = nullptr;
    }
    path_tree_fini(&zip->tree);
}

}  // namespace vfsys
