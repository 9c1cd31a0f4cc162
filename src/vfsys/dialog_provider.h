#pragma once
// Native "open file", "save file" and "open folder" dialogs, through the dialog
// provider that is current in the file-system context. "posix" runs zenity and is
// registered when zenity and a display exist; "null" is always registered last and
// fails every dialog with a message.
//
// The entry points translate the starting directory under the context's lock and then
// release every lock before the dialog opens: the rest of the program keeps using the
// file system while the user chooses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vfsys/vfsys.h"

namespace vfsys {

struct File_Filter {
    std::string name;               // shown for the filter
    std::vector<std::string> spec;  // extensions without "*." ("png"); "*" means every file
};

struct Dialog_Provider {
    std::string_view name;
    std::optional<void*> (*init)(Context* ctx);  // the user pointer
    void (*fini)(void* user);
    std::optional<std::string> (*open_file)(void* user, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters);
    std::optional<std::string> (*save_file)(void* user, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters);
    std::optional<std::string> (*open_folder)(void* user, std::string_view title, std::string_view dir);
};

extern const Dialog_Provider posix_dialog_provider;
extern const Dialog_Provider null_dialog_provider;

// `dir` is a path of the file system: on the sys mount (or a path mount, which resolves
// to it) the dialog starts there, on any other mount in the current directory; a path
// that resolves to no mount fails without a dialog. The chosen path uses forward
// slashes. Cancelling is a failure like any other.
std::optional<std::string> dialog_open_file(Context* ctx, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters);
std::optional<std::string> dialog_save_file(Context* ctx, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters);
std::optional<std::string> dialog_open_folder(Context* ctx, std::string_view title, std::string_view dir);

struct Dialog_Provider_Names {
    std::vector<std::string> names;  // every provider but "null", in registration order
    int64_t current = 0;
};
Dialog_Provider_Names dialog_providers(Context* ctx);
// The first provider of that name becomes current; an unknown name changes nothing.
void set_dialog_provider(Context* ctx, std::string_view name);
// The caller holds ctx->mount_mutex (or is start-up).
void register_dialog_unlocked(Context* ctx, const Dialog_Provider* provider, void* user);

}  // namespace vfsys
