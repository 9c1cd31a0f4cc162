#pragma once
// The thumbnail atlas: one large texture that the frame's thumbnails are packed into, so
// that many small pictures draw from one texture. Its node tree is refilled every frame.

#include <array>
#include <cstdint>

namespace tessel_renderer {
struct Renderer;
struct Texture;
}

namespace tessel_atlas {

// A node without children is free space; one with children is an allocated rectangle
// whose two children hold the space left beside and below it.
struct Node {
    Node* l = nullptr;
    Node* r = nullptr;
    int32_t x = 0, y = 0, w = 0, h = 0;
};

struct Atlas {
    tessel_renderer::Texture* texture = nullptr;
    std::array<uint32_t, 2> fbos{};  // [0] draws into the texture, [1] reads sources
    std::array<int32_t, 2> size{};
    Node root;  // lives inside the record; only its descendants are allocated
    tessel_renderer::Renderer* render = nullptr;
};

// Frees every node below `node` (children first, left before right); the node itself is
// kept. A null node does nothing.
void node_destroy(Atlas* atlas, Node* node);

}  // namespace tessel_atlas
