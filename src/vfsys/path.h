#pragma once
// Scheme paths: a scheme, "://" and a rest (the first "://" separates them); a path
// without "://" is a system path of the "sys" mount. The slash is the only separator;
// a backslash anywhere is read as a slash.
//
// The path tree is the in-memory directory structure of the mem and zip mounts: nodes
// named by their full path, 64 hashed buckets with move-to-front chains, each node
// linked into its parent's child list. It has no lock; its owner serialises access.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "vfsys/vfsys.h"

namespace vfsys {

std::string path_to_forward_slashes(std::string_view path);

// Lexical cleaning: runs of slashes become one, "." goes, ".." removes the element
// before it (kept at the start of an unrooted path, dropped at the root), no trailing
// slash except for "/"; an empty result is ".".
std::string path_clean(std::string_view path);

// The directory part in scheme-path terms ("mem:///tmp" for "mem:///tmp/3"); on the sys
// mount (which the path mounts resolve to) a system path. Empty when unresolvable.
std::string path_dirname(Context* ctx, std::string_view path);
// The last element; "/" for a rest of slashes only, "." for an empty rest.
std::string path_basename(Context* ctx, std::string_view path);
// The absolute name through the mount's abspath, with the scheme unless on "sys".
std::optional<std::string> path_absname(Context* ctx, std::string_view path);
// The system directory for a path: the rest on the sys mount, "." elsewhere. The caller
// holds ctx->mount_mutex.
std::optional<std::string> path_to_system(Context* ctx, std::string_view path);

struct Path_Node {
    std::string name;             // the node's full path as it was added
    Path_Node* next = nullptr;    // next node in the same bucket's chain
    Path_Node* child = nullptr;   // first child (the most recently added)
    Path_Node* sibling = nullptr; // next child of the same parent
    bool is_dir = false;
};

// Owns its nodes until path_tree_fini.
struct Path_Tree {
    Path_Node* root = nullptr;  // empty name, a directory; not in the buckets
    std::array<Path_Node*, 64> buckets{};
};

Path_Tree path_tree_init();
// The empty path and "." give the root. A hit moves the node to the head of its chain.
Path_Node* path_tree_find(Path_Tree* tree, std::string_view path);
// Adds the path (and every missing ancestor, as a directory); an existing node is
// returned unchanged.
Path_Node* path_tree_add(Path_Tree* tree, std::string_view path, bool is_dir);
// Removes exactly this path by rebuilding the tree without it; nodes below it stay.
bool path_tree_remove(Path_Tree* tree, std::string_view path);
void path_tree_fini(Path_Tree* tree);
// The node's last path element: what a directory listing shows.
std::string_view path_node_element(const Path_Node* node);

}  // namespace vfsys
