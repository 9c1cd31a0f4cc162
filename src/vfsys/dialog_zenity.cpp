// The "posix" dialog provider: zenity's file selection, run as a child process with
// an argument vector. Exit code 0 gives the chosen path on standard output, 1 means
// the user cancelled.

#include <unistd.h>

#include <fmt/format.h>

#include "vfsys/dialog_provider.h"
#include "vfsys/process_provider.h"

namespace vfsys {

namespace {

// This is the state behind the provider's user pointer: the context used for spawning, and the
// full path of the executable found on PATH.
struct Zenity {
    Context* ctx = nullptr;
    std::string program;
};

// The first executable candidate wins. For "/usr/bin::/bin" it tries "/usr/bin/zenity" then
// "/bin/zenity"; the empty element is skipped, not read as the current directory.
std::optional<std::string> find_on_path(const Environment& environment, std::string_view name) {
    auto path = environment.find("PATH");
    if (path == environment.end()) return std::nullopt;
    std::string_view dirs = path->second;
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate = fmt::format("{}/{}", dir, name);
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        // The last element has been handled. Without this break, remove_prefix(npos + 1) would
        // remove nothing and the loop would never end.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

// A variable that is set but empty counts as absent.
bool has_display(const Environment& environment) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        auto it = environment.find(name);
        if (it != environment.end() && !it->second.empty()) return true;
    }
    return false;
}

// With no display, or no zenity on PATH, init fails and no Zenity state is created.
std::optional<void*> zenity_init(Context* ctx) {
    if (!has_display(ctx->environment)) return std::nullopt;
    std::optional<std::string> program = find_on_path(ctx->environment, "zenity");
    if (!program) return std::nullopt;
    // The new Zenity is owned through the user pointer and freed by zenity_fini.
    return new Zenity{ctx, *program};
}

void zenity_fini(void* user) { delete static_cast<Zenity*>(user); }

// "Images | *.png *.jpg" per filter; a filter without a name or with an empty
// extension cannot be shown.
bool add_filters(std::vector<std::string>& command, std::span<const File_Filter> filters) {
    for (const File_Filter& f : filters) {
        // One bad filter fails the whole dialog before zenity runs; it is not simply dropped.
        if (f.name.empty() || f.spec.empty()) return false;
        std::string patterns;
        for (const std::string& ext : f.spec) {
            if (ext.empty()) return false;
            if (!patterns.empty()) patterns += ' ';
            // "*" stays bare, so spec {"png", "*"} becomes "*.png *".
            patterns += ext == "*" ? std::string("*") : "*." + ext;
        }
        command.push_back(fmt::format("--file-filter={} | {}", f.name, patterns));
    }
    return true;
}

void add_start(std::vector<std::string>& command, std::string_view title, std::string_view dir,
               std::string_view file) {
    if (!title.empty()) command.push_back(fmt::format("--title={}", title));
    if (!dir.empty() || !file.empty()) {
        // For dir "/home/u" with an empty file the value is "/home/u/"; for an empty dir with file
        // "a.png" it is just "a.png".
        std::string start = dir.empty() ? std::string(file) : fmt::format("{}/{}", dir, file);
        command.push_back("--filename=" + start);
    }
}

std::optional<std::string> run(const Zenity& z, const std::vector<std::string>& command) {
    // Standard output is captured so the chosen path can be read back.
    std::optional<Process> process = posix_process_provider.spawn(
        z.ctx, command, {}, {Process_Flag::CAPTURE_STDIO, Process_Flag::INHERIT_ENVIRONMENT}, "");
    // Fails when spawning fails or yields a null process.
    if (!process || *process == nullptr) return std::nullopt;
    std::string output;
    char buf[4096];
    uint64_t n;
    while ((n = stream_read_at((*process)->stdout_stream, buf, sizeof buf, 0)) > 0) output.append(buf, n);
    // Any non-zero exit counts as failure, including 1 for a cancel.
    if (posix_process_provider.join(*process) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return std::nullopt;
    return output;
}

std::optional<std::string> zenity_open_file(void* user, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters) {
    std::vector<std::string> command = {static_cast<Zenity*>(user)->program, "--file-selection"};
    add_start(command, title, dir, file);
    if (!add_filters(command, filters)) return std::nullopt;
    return run(*static_cast<Zenity*>(user), command);
}

// The first real extension of the filters, given to a name typed without one.
std::string_view default_extension(std::span<const File_Filter> filters) {
    // Filters {"All", {"*"}} then {"Images", {"png", "jpg"}} give "png".
    for (const File_Filter& f : filters)
        for (const std::string& ext : f.spec)
            if (ext != "*" && !ext.empty()) return ext;
    return {};
}

std::optional<std::string> zenity_save_file(void* user, std::string_view title, std::string_view dir,
                                            std::string_view file, std::span<const File_Filter> filters) {
    std::vector<std::string> command = {static_cast<Zenity*>(user)->program, "--file-selection", "--save",
                                        "--confirm-overwrite"};
    add_start(command, title, dir, file);
    if (!add_filters(command, filters)) return std::nullopt;
    std::optional<std::string> chosen = run(*static_cast<Zenity*>(user), command);
    // The extension is added only to a successful choice, and only the last path element is
    // checked for a dot. "/a.b/name" gets ".png", while "/a/name.txt" and "/a/.profile" are kept
    // as they are.
    std::string_view ext = default_extension(filters);
    if (chosen && !ext.empty()) {
        size_t slash = chosen->rfind('/');
        std::string_view name = std::string_view(*chosen).substr(slash == std::string::npos ? 0 : slash + 1);
        if (name.find('.') == std::string_view::npos) *chosen += fmt::format(".{}", ext);
    }
    return chosen;
}

std::optional<std::string> zenity_open_folder(void* user, std::string_view title, std::string_view dir) {
    std::vector<std::string> command = {static_cast<Zenity*>(user)->program, "--file-selection", "--directory"};
    // With no file and no filters, the start is dir followed by a slash.
    add_start(command, title, dir, "");
    return run(*static_cast<Zenity*>(user), command);
}

}  // namespace

const Dialog_Provider posix_dialog_provider = {
    "posix", zenity_init, zenity_fini, zenity_open_file, zenity_save_file, zenity_open_folder,
};

}  // namespace vfsys
