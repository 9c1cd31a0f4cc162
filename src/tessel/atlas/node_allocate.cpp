/*
 * Packs rectangles into the atlas by guillotine cuts: a search finds the first free leaf that
 * fits, and that leaf becomes the rectangle with its leftover split into two free children.
 */
#include "tessel/atlas/atlas.h"

#include <algorithm>

namespace tessel_atlas {

Node* node_allocate(Atlas* atlas, Node* node, std::array<int32_t, 2> size) {
    if (node->l != nullptr) {
        if (Node* found = node_allocate(atlas, node->l, size)) return found;
        return node->r != nullptr ? node_allocate(atlas, node->r, size) : nullptr;
    }
    if (node->r != nullptr) return node_allocate(atlas, node->r, size);

    const auto [w, h] = size;
    if (node->w < w || node->h < h) return nullptr;
    const int32_t dw = node->w - w, dh = node->h - h;
    // Example: 60 x 30 in a free 100 x 100 gives dw 40 and dh 70, so the else branch makes (60, 0,
    // 40, 30) and (0, 30, 100, 70).
    if (dh < dw) {
        // More room to the right: the strip below as wide as the rectangle, the rest tall.
        node->l = new Node{nullptr, nullptr, node->x, node->y + h, w, dh};
        node->r = new Node{nullptr, nullptr, node->x + w, node->y, dw, node->h};
    } else {
        node->l = new Node{nullptr, nullptr, node->x + w, node->y, dw, h};
        node->r = new Node{nullptr, nullptr, node->x, node->y + h, node->w, dh};
    }
    node->w = w;
    node->h = h;
    return node;
}

void reset_nodes(Atlas* atlas) {
    node_destroy(atlas, &atlas->root);
    atlas->root = {nullptr, nullptr, 0, 0, atlas->size[0], atlas->size[1]};
}

std::array<int32_t, 2> frame_cell(const Thumbnail& thumbnail, int32_t frame) {
    // With 4 columns, frame 5 is (1, 1).
    if (std::min(thumbnail.columns * thumbnail.rows, thumbnail.frame_count) < 2 || thumbnail.columns <= 0) return {0, 0};
    return {frame % thumbnail.columns, frame / thumbnail.columns};
}

}  // namespace tessel_atlas
