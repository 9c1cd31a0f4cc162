/*
 * Fills the file-system context at start-up and empties it at shutdown. init mounts "sys" first,
 * then the optional "dev" and "mem". It reads the process environment, detects the platform paths
 * from it, and only then mounts the folders that need those paths. After the mounts succeed it
 * picks the process provider and registers the dialog providers, with "null" always registered as
 * a fallback. fini unmounts from the newest mount backward, finishes each dialog provider with its
 * own user value, and resets every context field that init filled.
 */
#include "vfsys/startup.h"

#include <unistd.h>

#include <algorithm>

#include "runtime/duration.h"
#include "runtime/log.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/net_mount.h"
#include "vfsys/platform_paths.h"
#include "vfsys/process_provider.h"

// The POSIX process environment: a null-terminated array of "NAME=value" strings.
extern char** environ;

namespace vfsys {

namespace {

constexpr Mount_Flags read_write{Mount_Flag::READ, Mount_Flag::WRITE};

// Providers are matched by name, so a second init does not register the same provider twice.
bool has_dialog_provider(Context* ctx, std::string_view name) {
    return std::ranges::any_of(ctx->dialog_providers, [&](const Dialog_Provider_Entry& e) { return e.provider->name == name; });
}

// An undetected folder gives nullptr, so a flagged folder mount with an empty path makes the whole
// init fail.
Mount mount_folder(Context* ctx, std::string_view label, const std::string& folder) {
    if (folder.empty()) return nullptr;
    return mount_unlocked(ctx, label, {Mount_Flag::READ, Mount_Flag::WRITE, Mount_Flag::RECURSIVE}, &path_operations,
                          {{File_Flag::READ, File_Flag::WRITE}, folder});
}

const char* platform_path_name(Platform_Path p) {
    switch (p) {
        case Platform_Path::EXE: return "EXE";
        case Platform_Path::CWD: return "CWD";
        case Platform_Path::HOME: return "HOME";
    }
    // Reached only for a value outside the three enumerators, each of which returns above.
    return "";
}

bool mount_all(Context* ctx, const Init_Options& options) {
    const Init_Flags flags = options.flags;
    // "sys" is mounted whatever the flags are. stream_temp and the cached opens in stream.cpp rely
    // on ctx->sys_mount.
    if (!(ctx->sys_mount = mount_unlocked(ctx, "sys", read_write, &sys_operations, {}))) return false;
    if (flags.has(Init_Flag::DEV) && !(ctx->dev_mount = mount_unlocked(ctx, "dev", read_write, &dev_operations, {})))
        return false;
    if (flags.has(Init_Flag::MEM) && !(ctx->mem_mount = mount_unlocked(ctx, "mem", read_write, &mem_operations, {})))
        return false;

    // The environment must be read before platform_paths_detect, which takes it as its input.
    read_environment(ctx);
    ctx->platform_paths = platform_paths_detect(ctx->environment);
    for (Platform_Path p : {Platform_Path::EXE, Platform_Path::CWD, Platform_Path::HOME})
        runtime::log_info("Detected path {} = {}", platform_path_name(p), ctx->platform_paths[size_t(p)]);

    const std::string& exe = ctx->platform_paths[size_t(Platform_Path::EXE)];
    const std::string& cwd = ctx->platform_paths[size_t(Platform_Path::CWD)];
    const std::string& home = ctx->platform_paths[size_t(Platform_Path::HOME)];
    if (flags.has(Init_Flag::EXE) && !(ctx->exe_mount = mount_folder(ctx, "exe", exe))) return false;
    if (flags.has(Init_Flag::CWD) && !(ctx->cwd_mount = mount_folder(ctx, "cwd", cwd))) return false;
    // A non-empty name requires a detected HOME. Without one, init fails instead of skipping
    // "home".
    if (!options.name.empty()) {
        if (home.empty() || !(ctx->home_mount = mount_folder(ctx, "home", home_folder(home, options.name))))
            return false;
    }
    if (flags.has(Init_Flag::NET)) {
        if (!(ctx->net_mount = mount_unlocked(ctx, "net", {Mount_Flag::READ}, &net_operations, {}))) return false;
        // The aliases are registered only after the net mount itself succeeded.
        register_mount_alias(ctx, "http", "net");
        register_mount_alias(ctx, "https", "net");
    }
    return true;
}

}  // namespace

void read_environment(Context* ctx) {
    // Entries are read in order. For "A=1" followed by "A=2", ctx->environment["A"] ends as "2".
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        size_t equals = text.find('=');
        // substr(0, npos) takes the whole text, so an entry without '=' becomes a name with an
        // empty value.
        std::string name(text.substr(0, equals));
        ctx->environment[name] = equals == std::string_view::npos ? std::string() : std::string(text.substr(equals + 1));
    }
}

bool init(Context* ctx, const Init_Options& options) {
    ctx->taskpool_ctx = options.taskpool_ctx;
    int64_t start = runtime::tick_ns();
    if (!mount_all(ctx, options)) {
        // fini releases whichever mounts were made before the failure, in reverse order.
        fini(ctx);
        return false;
    }
    // The provider is set only after every mount succeeded. A failed init leaves it null through
    // fini.
    ctx->process_provider =
        options.flags.has(Init_Flag::POSIX_PROCESS) ? &posix_process_provider : &null_process_provider;
    if (options.flags.has(Init_Flag::POSIX_DIALOG) && !has_dialog_provider(ctx, "posix")) {
        if (std::optional<void*> user = posix_dialog_provider.init(ctx))
            register_dialog_unlocked(ctx, &posix_dialog_provider, *user);
    }
    // The null dialog provider is registered with a null user value, so at least one dialog
    // provider always exists after init.
    if (!has_dialog_provider(ctx, "null")) register_dialog_unlocked(ctx, &null_dialog_provider, nullptr);
    runtime::log_info("Initialized VFSYS in {}", runtime::format_duration(runtime::tick_ns() - start));
    return true;
}

void fini(Context* ctx) {
    {
        taskpool::Lock_Guard held(ctx->mount_mutex);
        // A mount's fini may unmount others (the net mount its cache archive), so the
        // last mount is looked up afresh each time; one that refuses is passed over.
        std::vector<Mount> refused;
        // The loop ends once every remaining mount is in `refused`, so a mount that stays open
        // cannot make it spin.
        for (;;) {
            auto last = std::find_if(ctx->mounts.rbegin(), ctx->mounts.rend(),
                                     [&](Mount m) { return std::ranges::find(refused, m) == refused.end(); });
            if (last == ctx->mounts.rend()) break;
            if (!unmount_unlocked(ctx, *last)) refused.push_back(*last);
        }
    }
    // Each provider is finished with the user value it was registered with, which is null for the
    // "null" provider.
    for (const Dialog_Provider_Entry& e : ctx->dialog_providers) e.provider->fini(e.user);
    ctx->dialog_providers.clear();
    ctx->dialog_provider = 0;
    ctx->mount_aliases.clear();
    ctx->environment.clear();
    ctx->platform_paths = {};
    ctx->process_provider = nullptr;
}

}  // namespace vfsys
