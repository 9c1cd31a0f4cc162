// The dialog entry points and the provider registry, plus the "null" provider.

#include <algorithm>

#include "runtime/log.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/path.h"

namespace vfsys {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Recursive_Mutex>;

// Translates the directory and picks the provider under the context's lock, then runs
// the dialog with no lock held: it stays open for as long as the user takes.
template <typename Show>
std::optional<std::string> run_dialog(Context* ctx, std::string_view dir, Show show) {
    // The entry is copied out of the vector, so the provider and user pointer stay usable after
    // the lock is released, even if the registry grows meanwhile.
    Dialog_Provider_Entry entry;
    std::string system_dir;
    {
        Guard held(ctx->mount_mutex);
        std::optional<std::string> translated = path_to_system(ctx, dir);
        // A negative or out-of-range index fails just like an untranslatable directory, and no
        // dialog is shown.
        if (!translated || ctx->dialog_provider < 0 || size_t(ctx->dialog_provider) >= ctx->dialog_providers.size())
            return std::nullopt;
        system_dir = std::move(*translated);
        entry = ctx->dialog_providers[size_t(ctx->dialog_provider)];
    }
    // The lambda runs synchronously here, so the caller's arguments it captured by reference are
    // still alive.
    std::optional<std::string> chosen = show(*entry.provider, entry.user, std::string_view(system_dir));
    if (!chosen) return std::nullopt;
    // A provider's backslashes become forward slashes, so "C:\a\b" becomes "C:/a/b".
    std::replace(chosen->begin(), chosen->end(), '\\', '/');
    return chosen;
}

// The null provider keeps no state: init always succeeds with a null user pointer.
std::optional<void*> null_init(Context*) { return nullptr; }
void null_fini(void*) {}
// It logs and fails, so the caller sees the same nullopt as a cancel.
std::optional<std::string> null_open_file(void*, std::string_view, std::string_view, std::string_view,
                                          std::span<const File_Filter>) {
    runtime::log_error("Missing open file dialog implementation");
    return std::nullopt;
}
std::optional<std::string> null_save_file(void*, std::string_view, std::string_view, std::string_view,
                                          std::span<const File_Filter>) {
    runtime::log_error("Missing save file dialog implementation");
    return std::nullopt;
}
std::optional<std::string> null_open_folder(void*, std::string_view, std::string_view) {
    runtime::log_error("Missing open folder dialog implementation");
    return std::nullopt;
}

}  // namespace

// The positional fields follow Dialog_Provider: name, init, fini, then the three dialogs.
const Dialog_Provider null_dialog_provider = {
    "null", null_init, null_fini, null_open_file, null_save_file, null_open_folder,
};

std::optional<std::string> dialog_open_file(Context* ctx, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters) {
    return run_dialog(ctx, dir, [&](const Dialog_Provider& p, void* user, std::string_view system_dir) {
        return p.open_file(user, title, system_dir, file, filters);
    });
}

std::optional<std::string> dialog_save_file(Context* ctx, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters) {
    return run_dialog(ctx, dir, [&](const Dialog_Provider& p, void* user, std::string_view system_dir) {
        return p.save_file(user, title, system_dir, file, filters);
    });
}

std::optional<std::string> dialog_open_folder(Context* ctx, std::string_view title, std::string_view dir) {
    return run_dialog(ctx, dir, [&](const Dialog_Provider& p, void* user, std::string_view system_dir) {
        return p.open_folder(user, title, system_dir);
    });
}

// current indexes the whole registry, not names. It can be the index of "null", which names leaves
// out.
Dialog_Provider_Names dialog_providers(Context* ctx) {
    Guard held(ctx->mount_mutex);
    Dialog_Provider_Names out;
    for (const Dialog_Provider_Entry& e : ctx->dialog_providers)
        if (e.provider->name != "null") out.names.emplace_back(e.provider->name);
    out.current = ctx->dialog_provider;
    return out;
}

// The search is linear and stops at the first match, so a later provider with the same name can
// never become current.
void set_dialog_provider(Context* ctx, std::string_view name) {
    Guard held(ctx->mount_mutex);
    for (size_t i = 0; i < ctx->dialog_providers.size(); ++i) {
        if (ctx->dialog_providers[i].provider->name == name) {
            // The index is stored, not a pointer, so later push_backs in register_dialog_unlocked
            // cannot leave it dangling.
            ctx->dialog_provider = int64_t(i);
            return;
        }
    }
}

// Nothing here checks for duplicates or makes the new provider current.
void register_dialog_unlocked(Context* ctx, const Dialog_Provider* provider, void* user) {
    ctx->dialog_providers.push_back({provider, user});
}

}  // namespace vfsys
