// Path cleaning and the path tree of the mem and zip mounts. One path per line; each is
// cleaned, checked against what cleaning promises, and added to one tree, where it must
// then be found again under its cleaned name, also after another path is removed.

#include <string>
#include <string_view>
#include <vector>

#include "support/check.h"
#include "vfsys/path.h"

namespace {

// Lexically clean: not empty, no empty or "." element (except the whole of "."), ".."
// only at the start of an unrooted path, no trailing slash except the root.
bool is_clean(std::string_view path) {
    if (path == "." || path == "/") return true;
    if (path.empty() || path.back() == '/') return false;
    const bool rooted = path.front() == '/';
    if (rooted) path.remove_prefix(1);
    bool before_names = true;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view element = path.substr(i, j - i);
        if (element.empty() || element == ".") return false;
        if (element == "..") {
            if (rooted || !before_names) return false;
        } else {
            before_names = false;
        }
        i = j + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> cleaned;
    while (!text.empty() && cleaned.size() < 64) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string forward = vfsys::path_to_forward_slashes(line);
        fuzz::check(forward.find('\\') == std::string::npos);
        std::string clean = vfsys::path_clean(forward);
        fuzz::check(is_clean(clean));
        fuzz::check(vfsys::path_clean(clean) == clean);
        cleaned.push_back(std::move(clean));
    }

    vfsys::Path_Tree tree = vfsys::path_tree_init();
    for (const std::string& path : cleaned) {
        vfsys::Path_Node* node = vfsys::path_tree_add(&tree, path, false);
        fuzz::check(node != nullptr && vfsys::path_tree_find(&tree, path) == node);
    }
    if (!cleaned.empty()) {
        vfsys::path_tree_remove(&tree, cleaned.front());
        for (size_t i = 1; i < cleaned.size(); ++i)
            if (cleaned[i] != cleaned.front()) fuzz::check(vfsys::path_tree_find(&tree, cleaned[i]) != nullptr);
    }
    vfsys::path_tree_fini(&tree);
    return 0;
}
