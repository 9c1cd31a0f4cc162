/*
 * Picks the configuration file's path from the environment and executable folder captured in the
 * file-system context. The order is an explicit FUMORANT_CONFIG value, then a writable executable
 * folder, then the user's configuration folder.
 */
#include "fumorant2/project/config_path.h"

#include <unistd.h>

#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

std::string environment_value(const vfsys::Context* ctx, std::string_view name) {
    // The captured map is searched rather than the live process environment; a missing name gives
    // an empty string.
    auto it = ctx->environment.find(std::string(name));
    return it == ctx->environment.end() ? std::string() : it->second;
}

// The XDG rules ignore a relative XDG_CONFIG_HOME.
std::string user_config_folder(const vfsys::Context* ctx) {
    std::string folder = environment_value(ctx, "XDG_CONFIG_HOME");
    if (folder.starts_with('/')) return folder;
    return environment_value(ctx, "HOME") + "/.config";
}

}  // namespace

std::string config_path(vfsys::Context* vfsys_ctx) {
    std::string chosen = environment_value(vfsys_ctx, config_path_variable);
    if (!chosen.empty()) return chosen;
    const std::string& exe_folder = vfsys_ctx->platform_paths[size_t(vfsys::Platform_Path::EXE)];
    // access with W_OK tests write permission on the folder itself at the moment of the call.
    if (!exe_folder.empty() && access(exe_folder.c_str(), W_OK) == 0) return "exe://config.ini";
    return user_config_folder(vfsys_ctx) + "/fumorant/config.ini";
}

}  // namespace fumorant2
