/*
 * Routes link targets: follow_link sends shortcut targets to perform_shortcut after checking the
 * text's origin against the application's allowed commands, and every other target to the open_url
 * hook. open_url_default is a hook implementation that accepts only addresses that url_openable
 * passes and starts xdg-open on them through the process provider, detached and with the
 * environment inherited.
 */
#include "tessel/link.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/log.h"
#include "tessel/shortcuts.h"
#include "vfsys/process_provider.h"

namespace tessel {

bool url_openable(std::string_view url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
    // Spaces, control bytes and DEL are refused; bytes above 0x7F pass.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

void open_url_default(void*, Context* ctx, std::string_view url) {
    // Without a vfsys context nothing can be spawned, and the call does nothing.
    if (!url_openable(url) || ctx->vfsys_ctx == nullptr) return;
    // The address is a single entry of the argument vector.
    const std::vector<std::string> command{"xdg-open", std::string(url)};
    const auto started = vfsys::posix_process_provider.spawn(
        ctx->vfsys_ctx, command, {}, {vfsys::Process_Flag::INHERIT_ENVIRONMENT, vfsys::Process_Flag::DETACHED}, "");
    // A failure is only logged; the caller gets no result.
    if (!started) runtime::log_error("Could not start xdg-open for {}", url);
}

void follow_link(Context* ctx, std::string_view target, Text_Origin origin) {
    constexpr std::string_view shortcut_scheme = "shortcut://";
    // Any target whose scheme is "shortcut", with or without "//", is handled here and never
    // reaches the open_url hook; "shortcut:x" gives an empty command and does nothing.
    if (target.substr(0, target.find(':')) == "shortcut") {
        const std::string_view command = target.starts_with(shortcut_scheme) ? target.substr(shortcut_scheme.size())
                                                                              : std::string_view();
        const std::vector<std::string>& allowed = ctx->hooks.outside_link_commands;
        // Built-in text may run any command; outside text may run only those listed in
        // outside_link_commands.
        const bool permitted =
            origin == Text_Origin::Built_In || std::find(allowed.begin(), allowed.end(), command) != allowed.end();
        if (permitted && !command.empty()) perform_shortcut(ctx, command);
        return;
    }
    ctx->hooks.open_url(ctx->hooks.app, ctx, target);
}

}  // namespace tessel
