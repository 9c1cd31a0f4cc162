// Path syntax helpers: slash conversion, lexical cleaning and the queries that answer
// in scheme-path terms.

#include <algorithm>
#include <vector>

#include "vfsys/path.h"

namespace vfsys {

std::string path_to_forward_slashes(std::string_view path) {
    std::string s(path);
    // Only backslashes change, so a Windows-style "a\\b" becomes "a/b".
    std::ranges::replace(s, '\\', '/');
    return s;
}

// Purely lexical; no mount is consulted. For example, "a/../../b/./c//": "a" is pushed, then
// popped by the first "..", the second ".." is kept as a leading element, and the result is
// "../b/c". In a rooted path, ".." at the root is dropped, so "/../x" gives "/x".
std::string path_clean(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path.front() == '/';

    std::vector<std::string_view> out;
    size_t leading_dotdots = 0;  // ".." elements kept at the start of an unrooted path
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view element = path.substr(i, j - i);
        i = j + 1;
        if (element.empty() || element == ".") continue;
        if (element == "..") {
            // Only a real element is popped, never a ".." already kept at the front.
            if (out.size() > leading_dotdots) {
                out.pop_back();
            } else if (!rooted) {
                out.push_back(element);
                ++leading_dotdots;
            }
            continue;
        }
        out.push_back(element);
    }

    std::string result = rooted ? "/" : "";
    for (size_t k = 0; k < out.size(); ++k) {
        if (k > 0) result += '/';
        result += out[k];
    }
    // An unrooted path that cancels out entirely, such as "a/..", gives ".".
    return result.empty() ? "." : result;
}

std::string path_dirname(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r) return {};
    size_t slash = r->path.rfind('/');
    std::string dir = path_clean(slash == std::string::npos ? std::string_view() : std::string_view(r->path).substr(0, slash + 1));
    if (r->mount == ctx->sys_mount) return dir;
    return r->mount->label + "://" + dir;
}

std::string path_basename(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r) return {};
    std::string_view rest = r->path;
    if (rest.empty()) return ".";
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return "/";
    size_t slash = rest.rfind('/');
    return std::string(slash == std::string_view::npos ? rest : rest.substr(slash + 1));
}

// The mount decides the absolute form; a failure there is passed on as nothing.
std::optional<std::string> path_absname(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path(ctx, path);
    if (!r) return std::nullopt;
    std::optional<std::string> absolute = mount_abspath(r->mount, r->path);
    if (!absolute) return std::nullopt;
    if (r->mount == ctx->sys_mount) return absolute;
    return r->mount->label + "://" + *absolute;
}

// Only paths on the sys mount have a system form. Any other resolved path yields ".", and an
// unresolvable one yields nothing.
std::optional<std::string> path_to_system(Context* ctx, std::string_view path) {
    std::optional<Resolved_Path> r = find_mount_for_path_unlocked(ctx, path);
    if (!r) return std::nullopt;
    if (r->mount == ctx->sys_mount) return std::move(r->path);
    return std::string(".");
}

}  // namespace vfsys
