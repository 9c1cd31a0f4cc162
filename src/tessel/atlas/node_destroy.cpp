/*
 * Frees children depth first and nulls each link, so the tree stays valid and repeated calls do
 * nothing.
 */
#include "tessel/atlas/atlas.h"

namespace tessel_atlas {

void node_destroy(Atlas* atlas, Node* node) {
    if (node == nullptr) return;
    for (Node** child : {&node->l, &node->r}) {
        if (*child == nullptr) continue;
        node_destroy(atlas, *child);
        delete *child;
        *child = nullptr;
    }
}

}  // namespace tessel_atlas
