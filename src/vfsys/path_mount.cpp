// The "path" kind: a folder of the sys mount under its own scheme ("exe", "cwd",
// "home"). Mounted RECURSIVE, its paths are rewritten through abspath to system paths
// and never reach the file slots; those serve only streams opened on the mount itself,
// as streams on the sys mount.

#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace vfsys {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

// The instance is the std::string that path_init allocated: the resolved path of the mount's
// source, used as the base for every path on this mount until path_fini deletes it.
const std::string& base_of(Mount m) { return *static_cast<std::string*>(m->instance); }

// Joins the base and the rest with one slash, then drops a single trailing slash unless the result
// is one character long. Base "/srv/data" with rest "" gives "/srv/data/" and then "/srv/data";
// with rest "a/b" it gives "/srv/data/a/b".
std::string full_path(Mount m, std::string_view rest) {
    std::string full = base_of(m) + "/" + std::string(rest);
    if (full.size() > 1 && full.back() == '/') full.pop_back();
    return full;
}

// Files of this kind are the Stream pointers that path_open returns, cast back to Stream.
Stream stream_of(File file) { return static_cast<Stream>(file); }

// Only a string source is accepted. It is resolved to a mount and path, and that folder and its
// ancestors are created; mkdir_all ignores failures. The resolved path becomes the base. A
// non-string or unresolvable source fails the mount.
std::optional<void*> path_init(Context* ctx, const Mount_Request& request) {
    const std::string* source = std::get_if<std::string>(&request.source);
    if (source == nullptr) return std::nullopt;
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, *source);
    if (!r) return std::nullopt;
    mkdir_all(ctx, r->path);
    return new std::string(std::move(r->path));
}

void path_fini(Context*, void* instance) { delete static_cast<std::string*>(instance); }

// Opens a stream on the sys mount at the joined path, passing the file flag bits unchanged as
// stream flags. The stream itself is the File, so a null stream is the only failure.
std::optional<File> path_open(Mount m, std::string_view path, File_Flags flags) {
    Stream s = stream_open_file_on(m->ctx, m->ctx->sys_mount, full_path(m, path), Stream_Flags::from_bits(flags.bits),
                                   Cache_Policy{4096, 256});
    if (s == nullptr) return std::nullopt;
    return s;
}

// Always reports success, whatever closing the stream did.
bool path_close(Mount, File file) {
    stream_close(stream_of(file));
    return true;
}

uint64_t path_read_at(Mount, File file, void* data, uint64_t size, uint64_t offset) {
    return stream_read_at(stream_of(file), data, size, offset);
}

uint64_t path_write_at(Mount, File file, const void* data, uint64_t size, uint64_t offset) {
    return stream_write_at(stream_of(file), data, size, offset);
}

// The size comes from the stream, not from a query of the file by name.
std::optional<uint64_t> path_stat(Mount, File file) { return stream_size(stream_of(file)); }
bool path_truncate(Mount, File file, uint64_t size) { return stream_truncate(stream_of(file), size); }
bool path_flush(Mount, File file) { return stream_flush(stream_of(file)); }
bool path_ready(Mount, File) { return true; }
void path_reset(Mount, File file) { stream_reset(stream_of(file)); }

// The path slots forward to the sys mount under its lock.
template <typename Call>
auto on_sys(Mount m, Call call) {
    Mount sys = m->ctx->sys_mount;
    Guard guard(sys->lock);
    return call(sys);
}

bool path_remove(Mount m, std::string_view path) {
    return on_sys(m, [&](Mount sys) { return sys->operations->remove(sys, full_path(m, path)); });
}

// Both names are joined to the same base, so a rename stays inside this mount's folder.
bool path_rename(Mount m, std::string_view old_path, std::string_view new_path) {
    return on_sys(m, [&](Mount sys) { return sys->operations->rename(sys, full_path(m, old_path), full_path(m, new_path)); });
}

std::optional<std::vector<Ent>> path_list(Mount m, std::string_view path) {
    return on_sys(m, [&](Mount sys) { return sys->operations->list(sys, full_path(m, path)); });
}

bool path_mkdir(Mount m, std::string_view path) {
    return on_sys(m, [&](Mount sys) { return sys->operations->mkdir(sys, full_path(m, path)); });
}

bool path_rmdir(Mount m, std::string_view path) {
    return on_sys(m, [&](Mount sys) { return sys->operations->rmdir(sys, full_path(m, path)); });
}

// query and abspath go through mount_query and mount_abspath. Those take the sys lock themselves
// and give nullopt when the sys mount has no such slot.
std::optional<Ent_Kind> path_query(Mount m, std::string_view path) {
    return mount_query(m->ctx->sys_mount, full_path(m, path));
}

std::optional<std::string> path_abspath(Mount m, std::string_view path) {
    return mount_abspath(m->ctx->sys_mount, full_path(m, path));
}

}  // namespace

// With temp null, this kind offers no temporary files.
const Mount_Operations path_operations = {
    .name = "path",
    .init = path_init,
    .fini = path_fini,
    .open = path_open,
    .temp = nullptr,
    .close = path_close,
    .read_at = path_read_at,
    .write_at = path_write_at,
    .stat = path_stat,
    .truncate = path_truncate,
    .flush = path_flush,
    .ready = path_ready,
    .reset = path_reset,
    .remove = path_remove,
    .rename = path_rename,
    .list = path_list,
    .mkdir = path_mkdir,
    .rmdir = path_rmdir,
    .query = path_query,
    .abspath = path_abspath,
};

}  // namespace vfsys
