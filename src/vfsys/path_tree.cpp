// The path tree of the mem and zip mounts: 64 FNV-1a buckets with move-to-front
// chains, plus parent/child links for listing.

#include "runtime/fnv1a.h"
#include "vfsys/path.h"

namespace vfsys {

namespace {

// The bucket is the low six bits of the FNV-1a hash, one of 64. The whole string is hashed, so a
// path is found only in the same spelling it was added with.
size_t bucket_of(std::string_view path) { return size_t(runtime::fnv1a_64(path) & 63); }

}  // namespace

Path_Tree path_tree_init() {
    Path_Tree tree;
    tree.root = new Path_Node;
    tree.root->is_dir = true;
    return tree;
}

// Compares whole names. Moving a hit to the head of its chain makes repeat lookups of the same
// path stop at the first node.
Path_Node* path_tree_find(Path_Tree* tree, std::string_view path) {
    if (path.empty() || path == ".") return tree->root;
    Path_Node*& head = tree->buckets[bucket_of(path)];
    Path_Node* prev = nullptr;
    for (Path_Node* n = head; n != nullptr; prev = n, n = n->next) {
        if (n->name != path) continue;
        if (prev != nullptr) {
            prev->next = n->next;
            n->next = head;
            head = n;
        }
        return n;
    }
    return nullptr;
}

Path_Node* path_tree_add(Path_Tree* tree, std::string_view path, bool is_dir) {
    // An existing node is returned even if its is_dir differs. The parent is the text before the
    // last slash. Names with no slash, "/a" and "./a" hang on the root. Adding "a/b/c" to an empty
    // tree first adds "a/b", which first adds "a", both as directories.
    if (Path_Node* existing = path_tree_find(tree, path)) return existing;

    Path_Node* parent = tree->root;
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash != 0 && path.substr(0, slash) != ".") {
        std::string_view parent_path = path.substr(0, slash);
        parent = path_tree_find(tree, parent_path);
        if (parent == nullptr) parent = path_tree_add(tree, parent_path, true);
    }

    auto* node = new Path_Node;
    node->name = std::string(path);
    node->is_dir = is_dir;
    // The node goes at the head of both its bucket chain and its parent's child list, so listings
    // show the newest first.
    Path_Node*& head = tree->buckets[bucket_of(path)];
    node->next = head;
    head = node;
    node->sibling = parent->child;
    parent->child = node;
    return node;
}

// Every other node is added again by name, in bucket order, into a fresh tree, and the old nodes
// are freed, so any node pointer held from before is freed. If a node below the path remains,
// adding it again recreates the path as a directory. Returns true even when the path was absent.
bool path_tree_remove(Path_Tree* tree, std::string_view path) {
    Path_Tree rebuilt = path_tree_init();
    for (Path_Node* head : tree->buckets)
        for (Path_Node* n = head; n != nullptr; n = n->next)
            if (n->name != path) path_tree_add(&rebuilt, n->name, n->is_dir);
    path_tree_fini(tree);
    *tree = rebuilt;
    return true;
}

// The buckets hold every node except the root, so each node is deleted exactly once. The root is
// deleted separately.
void path_tree_fini(Path_Tree* tree) {
    for (Path_Node*& head : tree->buckets) {
        for (Path_Node* n = head; n != nullptr;) {
            Path_Node* next = n->next;
            delete n;
            n = next;
        }
        head = nullptr;
    }
    delete tree->root;
    tree->root = nullptr;
}

// For a name without a slash the whole name is returned; for the root's empty name, an empty view.
std::string_view path_node_element(const Path_Node* node) {
    std::string_view name = node->name;
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace vfsys
