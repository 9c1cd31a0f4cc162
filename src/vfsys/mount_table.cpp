// The mount table: mounting, unmounting, aliases and the resolution of a scheme path
// to a mount and a mount-relative path.

#include <algorithm>
#include <cstdio>

#include "runtime/log.h"
#include "vfsys/path.h"
#include "vfsys/vfsys.h"

namespace vfsys {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

namespace {

// A name counts as taken when it is either an alias or the label of a mount, so a new mount can
// never share a name with an alias that scheme resolution would look up first.
bool label_taken(Context* ctx, std::string_view label) {
    if (ctx->mount_aliases.contains(std::string(label))) return true;
    return std::ranges::any_of(ctx->mounts, [&](Mount m) { return m->label == label; });
}

// Linear scan returning the first match; labels stay unique because mount_unlocked refuses any
// label that label_taken reports.
Mount find_mount_by_label(Context* ctx, std::string_view label) {
    for (Mount m : ctx->mounts)
        if (m->label == label) return m;
    return nullptr;
}

// The well-known pointers must not outlive their mounts.
void forget_well_known(Context* ctx, Mount mount) {
    for (Mount* p : {&ctx->mem_mount, &ctx->dev_mount, &ctx->net_mount, &ctx->sys_mount, &ctx->exe_mount,
                     &ctx->cwd_mount, &ctx->home_mount})
        if (*p == mount) *p = nullptr;
}

}  // namespace

// The caller must hold ctx->mount_mutex. Returns null when the label is taken, when the kind has
// no init, or when init returns nothing. Init runs before the Mount_Private is allocated, so a
// failed init leaves nothing behind in the table.
Mount mount_unlocked(Context* ctx, std::string_view label, Mount_Flags flags, const Mount_Operations* operations,
                     const Mount_Request& request) {
    if (label_taken(ctx, label) || operations->init == nullptr) return nullptr;
    std::optional<void*> instance = operations->init(ctx, request);
    if (!instance) return nullptr;

    auto* m = new Mount_Private;
    m->ctx = ctx;
    m->operations = operations;
    m->flags = flags;
    m->instance = *instance;
    m->label = std::string(label);
    ctx->mounts.push_back(m);
    runtime::log_info("Mounted '{}'", label);
    return m;
}

// The mutex is recursive, so a kind's init that mounts again on the same thread, such as a helper
// mount, does not deadlock.
Mount mount(Context* ctx, std::string_view label, Mount_Flags flags, const Mount_Operations* operations,
            const Mount_Request& request) {
    Guard guard(ctx->mount_mutex);
    return mount_unlocked(ctx, label, flags, operations, request);
}

// The caller must hold ctx->mount_mutex. Fails for a mount that is not in the table, and for one
// that still has open files, in which case nothing is changed. The mount's own lock is held across
// the check and the whole teardown.
bool unmount_unlocked(Context* ctx, Mount mount) {
    auto it = std::ranges::find(ctx->mounts, mount);
    if (it == ctx->mounts.end()) return false;

    mount->lock.lock();
    uint64_t opened = mount->statistics.opened_files.load();
    if (opened != 0) {
        std::printf("Could not unmount '%s' as %d files are still opened on it\n", mount->label.c_str(),
                    int(opened));
        std::fflush(stdout);
        mount->lock.unlock();
        return false;
    }
    // Aliases that point at this label go first; otherwise label_taken would keep blocking those
    // names, and they would point at a label that no longer exists.
    std::erase_if(ctx->mount_aliases, [&](const auto& alias) { return alias.second == mount->label; });
    ctx->mounts.erase(it);
    // The entry is removed from the table and the well-known pointers are cleared before fini
    // runs. The memory is freed only after the lock is released, because the lock lives inside the
    // mount.
    forget_well_known(ctx, mount);
    if (mount->operations->fini) mount->operations->fini(ctx, mount->instance);
    mount->lock.unlock();
    delete mount;
    return true;
}

bool unmount(Context* ctx, Mount mount) {
    // A null mount fails before the mutex is taken.
    if (mount == nullptr) return false;
    Guard guard(ctx->mount_mutex);
    return unmount_unlocked(ctx, mount);
}

// Does nothing when the alias already exists, when the target is itself an alias (so aliases never
// chain), or when no mount has the target label.
void register_mount_alias(Context* ctx, std::string_view alias, std::string_view label) {
    Guard guard(ctx->mount_mutex);
    if (ctx->mount_aliases.contains(std::string(alias)) || ctx->mount_aliases.contains(std::string(label)))
        return;
    if (find_mount_by_label(ctx, label) == nullptr) return;
    ctx->mount_aliases.emplace(std::string(alias), std::string(label));
}

std::optional<Resolved_Path> find_mount_for_path_unlocked(Context* ctx, std::string_view path) {
    std::string p = path_to_forward_slashes(path);
    size_t sep = p.find("://");
    if (sep == std::string::npos) {
        if (ctx->sys_mount == nullptr) return std::nullopt;
        return Resolved_Path{ctx->sys_mount, std::move(p)};
    }

    std::string scheme = p.substr(0, sep);
    std::string rest = p.substr(sep + 3);
    auto alias = ctx->mount_aliases.find(scheme);
    Mount m = find_mount_by_label(ctx, alias != ctx->mount_aliases.end() ? alias->second : scheme);
    if (m == nullptr) return std::nullopt;

    // A RECURSIVE mount hands back an absolute path, which is resolved again from the top. When
    // the mount cannot make the rest absolute, the rest is appended to the mount's own base.
    if (m->flags.has(Mount_Flag::RECURSIVE)) {
        std::optional<std::string> absolute = mount_abspath(m, rest);
        if (!absolute) {
            std::optional<std::string> base = mount_abspath(m, ".");
            if (!base) return std::nullopt;
            absolute = *base + "/" + rest;
        }
        return find_mount_for_path_unlocked(ctx, *absolute);
    }

    if (rest.size() > 1 && p.back() == '/') rest.pop_back();
    return Resolved_Path{m, std::move(rest)};
}

std::optional<Resolved_Path> find_mount_for_path(Context* ctx, std::string_view path) {
    Guard guard(ctx->mount_mutex);
    return find_mount_for_path_unlocked(ctx, path);
}

// Each counter is loaded on its own, so the four values of one mount are not taken at a single
// instant.
std::vector<Mount_Info> mounts(Context* ctx) {
    Guard guard(ctx->mount_mutex);
    std::vector<Mount_Info> infos;
    infos.reserve(ctx->mounts.size());
    for (Mount m : ctx->mounts) {
        const Mount_Statistics& s = m->statistics;
        infos.push_back({m->label, s.wr_bytes.load(), s.rd_bytes.load(), s.total_files.load(),
                         s.opened_files.load()});
    }
    return infos;
}

}  // namespace vfsys
