// Operations on paths: resolve, then call the mount's slot under the mount's lock.

#include "vfsys/vfsys.h"

namespace vfsys {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

// list and remove give nullopt or false when the path does not resolve or the slot is null. The
// lock is taken only after the mount is resolved.
std::optional<std::vector<Ent>> list(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r || r->mount->operations->list == nullptr) return std::nullopt;
    Guard guard(r->mount->lock);
    return r->mount->operations->list(r->mount, r->path);
}

bool remove(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r || r->mount->operations->remove == nullptr) return false;
    Guard guard(r->mount->lock);
    return r->mount->operations->remove(r->mount, r->path);
}

std::optional<Ent_Kind> query(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r) return std::nullopt;
    return mount_query(r->mount, r->path);
}

// Calls mkdir on each ancestor of the resolved path, then on the path itself, each under its own
// lock. Results are ignored, so folders that already exist pass. Starting at 1 skips a leading
// slash: "/x/y" calls mkdir on "/x", then "/x/y".
void mkdir_all(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r || r->mount->operations->mkdir == nullptr) return;
    Mount m = r->mount;
    const std::string& rel = r->path;
    for (size_t p = 1; p < rel.size(); ++p) {
        if (rel[p] != '/') continue;
        Guard guard(m->lock);
        m->operations->mkdir(m, std::string_view(rel).substr(0, p));
    }
    Guard guard(m->lock);
    m->operations->mkdir(m, rel);
}

// The slot is checked for null before the lock is taken.
std::optional<Ent_Kind> mount_query(Mount mount, std::string_view path) {
    if (mount->operations->query == nullptr) return std::nullopt;
    Guard guard(mount->lock);
    return mount->operations->query(mount, path);
}

std::optional<std::string> mount_abspath(Mount mount, std::string_view path) {
    if (mount->operations->abspath == nullptr) return std::nullopt;
    Guard guard(mount->lock);
    return mount->operations->abspath(mount, path);
}

}  // namespace vfsys
