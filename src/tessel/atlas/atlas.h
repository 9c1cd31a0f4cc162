#pragma once
// The thumbnail atlas: one large texture that the frame's thumbnails are packed into, so
// that many small pictures draw from one texture. Its node tree is refilled every frame.

#include <array>
#include <cstdint>
#include <optional>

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

inline constexpr std::array<int32_t, 2> ATLAS_SIZE{8192, 8192};

struct Atlas {
    tessel_renderer::Texture* texture = nullptr;  // made at the first insert
    std::array<uint32_t, 2> fbos{};  // [0] draws into the texture, [1] reads sources
    std::array<int32_t, 2> size = ATLAS_SIZE;
    Node root;  // lives inside the record; only its descendants are allocated
    tessel_renderer::Renderer* render = nullptr;
};

// An animated preview: a sprite sheet of `columns` x `rows` frames, first row first.
struct Thumbnail {
    tessel_renderer::Texture* texture = nullptr;
    int32_t sheet_width = 0, sheet_height = 0;
    int32_t frame_count = 0;
    double frames_per_second = 0;
    int32_t columns = 1, rows = 1;
};

// A free rectangle of `size` inside `node`'s subtree, depth first and left first, split
// from the space it came from; null (and the tree unchanged) when none is large enough.
Node* node_allocate(Atlas* atlas, Node* node, std::array<int32_t, 2> size);

// Frees every node and makes the root one free node covering the atlas: the packing
// restarts empty every frame.
void reset_nodes(Atlas* atlas);

// The sheet cell of a frame: (0, 0) for a sheet of fewer than two frames.
std::array<int32_t, 2> frame_cell(const Thumbnail& thumbnail, int32_t frame);

struct Placed_Frame {
    Node* node = nullptr;
    std::array<double, 2> uv0{}, uv1{};  // of the node in the atlas texture
};
// Copies the frame, scaled to `size`, into a free node of the atlas (GPU to GPU) and
// gives the node and its texture coordinates; none when the atlas is full. The atlas
// texture and framebuffers are made at the first call, on the renderer's GL context.
std::optional<Placed_Frame> blit_frame(Atlas* atlas, const Thumbnail& thumbnail, int32_t frame,
                                       std::array<int32_t, 2> size);

// Frees the nodes, the framebuffers and the texture.
void atlas_fini(Atlas* atlas);

// Frees every node below `node` (children first, left before right); the node itself is
// kept. A null node does nothing.
void node_destroy(Atlas* atlas, Node* node);

}  // namespace tessel_atlas
