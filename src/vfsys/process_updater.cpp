// The external updater beside the executable. It is someone else's program: this one
// only starts it, never downloads or runs anything by itself.

#include <unistd.h>

#include <string>

#include "runtime/log.h"
#include "vfsys/process_provider.h"

namespace vfsys {

namespace {
constexpr std::string_view updater_name = "wyUpdate";
constexpr int64_t update_available_code = 2;
}  // namespace

// Joins the detected executable folder with the updater's name. An empty EXE path gives nullopt
// rather than the path "/wyUpdate". access with X_OK accepts only a file this process may execute.
std::optional<std::string> updater_path(Context* ctx) {
    const std::string& exe = ctx->platform_paths[size_t(Platform_Path::EXE)];
    if (exe.empty()) return std::nullopt;
    std::string path = exe + "/" + std::string(updater_name);
    if (access(path.c_str(), X_OK) != 0) return std::nullopt;
    return path;
}

bool update_available(Context* ctx, std::chrono::milliseconds limit) {
    std::optional<std::string> path = updater_path(ctx);
    if (!path) return false;
    // The switches are separate argument-vector entries, so each reaches the updater as one
    // argument, unchanged.
    std::string command[] = {*path, "/quickcheck", "/justcheck"};
    std::optional<Process> process =
        process_spawn(ctx, command, {}, {Process_Flag::INHERIT_ENVIRONMENT}, "");
    // A null process leaves nothing to join, so it is handled like a failed start.
    if (!process || *process == nullptr) return false;
    std::optional<int64_t> code = process_join_within(*process, limit);
    if (!code) {
        runtime::log_warn("The updater gave no answer within {} s and was ended: no update", limit.count() / 1000.0);
        return false;
    }
    // Any other code means no update, including -1 when the child's status could not be read.
    return *code == update_available_code;
}

bool start_update_install(Context* ctx) {
    std::optional<std::string> path = updater_path(ctx);
    if (!path) return false;
    std::string command[] = {*path};
    // The child is started detached, so nothing is joined. The result says only whether the
    // provider reported a start.
    return process_spawn(ctx, command, {}, {Process_Flag::INHERIT_ENVIRONMENT, Process_Flag::DETACHED}, "")
        .has_value();
}

}  // namespace vfsys
