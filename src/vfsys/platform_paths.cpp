// The program's places on Linux: the executable's folder from /proc/self/exe, the
// current folder, and the XDG per-user data folder.

#include "vfsys/platform_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "vfsys/vfsys.h"

namespace vfsys {

namespace {

// A lone "/" is kept.
std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// readlink neither terminates nor reports truncation, so only a length below the buffer size
// proves the name is complete. Otherwise the buffer doubles and the call repeats. The folder is
// the text before the last slash, and "/" for a program at the root.
std::string exe_folder() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (size_t(n) < buffer.size()) {
            std::string exe(buffer.data(), size_t(n));
            size_t slash = exe.rfind('/');
            return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string current_folder() {
    // Passing nullptr and 0 makes getcwd allocate the buffer, which is why it is freed with
    // std::free.
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return {};
    std::string folder = cwd;
    std::free(cwd);
    return without_trailing_slash(folder);
}

// $XDG_DATA_HOME when it is an absolute path (relative ones are to be ignored), else
// $HOME/.local/share.
std::string data_home(const std::unordered_map<std::string, std::string>& environment) {
    auto xdg = environment.find("XDG_DATA_HOME");
    if (xdg != environment.end() && xdg->second.starts_with('/')) return without_trailing_slash(xdg->second);
    auto home = environment.find("HOME");
    // With HOME missing or empty the result is empty. HOME "/home/u/" gives
    // "/home/u/.local/share".
    if (home == environment.end() || home->second.empty()) return {};
    return without_trailing_slash(home->second) + "/.local/share";
}

}  // namespace

// Each slot is indexed by the Platform_Path value cast to size_t. Any slot may be empty when
// detection fails.
std::array<std::string, 3> platform_paths_detect(const std::unordered_map<std::string, std::string>& environment) {
    std::array<std::string, 3> paths;
    paths[size_t(Platform_Path::EXE)] = exe_folder();
    paths[size_t(Platform_Path::CWD)] = current_folder();
    paths[size_t(Platform_Path::HOME)] = data_home(environment);
    return paths;
}

// Plain concatenation with no check: an empty home gives "/Orvanta/<name>".
std::string home_folder(std::string_view home, std::string_view name) {
    return std::string(home) + "/Orvanta/" + std::string(name);
}

}  // namespace vfsys
