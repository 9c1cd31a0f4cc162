#include "spanprof/spanprof.h"

namespace spanprof {

Profile_Node* new_profile_node(Profiler& p, Node_Kind kind, const Event& event, Root& root, Frame& frame) {
    Profile_Node* parent = root.current;
    if (parent == nullptr) return nullptr;
    Profile_Node* node;
    if (p.free_nodes != nullptr) {
        node = p.free_nodes;
        p.free_nodes = node->next_sibling;
        *node = {};
    } else {
        node = &p.node_store.emplace_back();
    }
    node->kind = kind;
    node->event = event;
    node->parent = parent;
    node->begin = event.clock;
    Profile_Node** link = &parent->first_child;
    while (*link != nullptr) link = &(*link)->next_sibling;
    *link = node;
    frame.node_count += 1;
    return node;
}

void free_profile_tree(Profiler& p, Profile_Node* node) {
    // Leaves first, walking by the parent links, so neither the stack nor a scratch list
    // grows with the tree.
    Profile_Node* n = node;
    for (;;) {
        if (n->first_child != nullptr) {
            n = n->first_child;
            continue;
        }
        Profile_Node* parent = n->parent;
        Profile_Node* next = n->next_sibling;
        expire_timestamp(p, n->gpu_begin);
        expire_timestamp(p, n->gpu_end);
        n->next_sibling = p.free_nodes;
        p.free_nodes = n;
        if (n == node) return;
        parent->first_child = next;
        n = next != nullptr ? next : parent;
    }
}

}  // namespace spanprof
