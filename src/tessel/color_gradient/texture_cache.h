#pragma once
// One texture of 512 x 512 RGBA pixels per UI context, shared by every gradient bar and
// swatch: each row holds one gradient sampled at 512 points. A gradient is sampled and
// uploaded only when it is first seen or has changed; rows are reused least recently used
// first, so up to 512 different gradients can be on screen at once without re-uploads.
//
//   tessel_renderer::Texture* texture = nullptr;
//   int32_t row = update_texture(ctx, gradient, &texture);
//   tessel::draw_gradient_preview(ctx, rect, texture, row);

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "color_gradient/color_gradient.h"
#include "tessel/context.h"
#include "tessel/renderer/image.h"

namespace tessel_color_gradient {

inline constexpr int32_t TEXTURE_SIZE = 512;  // pixels across, and rows

struct Texture_Slot {
    uint64_t hash = 0;      // of the gradient the row holds
    int64_t last_use = 0;   // UI frame number
    bool opaque = false;    // every pixel of the row has alpha 255
};

struct Texture_Cache {
    tessel_renderer::Texture* texture = nullptr;  // null until made, or when the back end made none
    tessel_renderer::Image pixels;                // row r at byte 4 * 512 * r
    std::array<Texture_Slot, TEXTURE_SIZE> slots{};
    std::unordered_map<uint64_t, int32_t> rows;  // the slot of each hash held, so a hit needs no scan
};

// FNV-1a-64 of one zero byte, XOR the colour space, then every byte of the key array as it
// lies in memory (r, g, b, a, position: little-endian f64 each), multiply first then XOR.
// Any change of a value, of the key order or of the colour space changes it.
uint64_t gradient_hash(const color_gradient::Color_Gradient& gradient);

// The context's cache, made with its texture on first use; the texture goes with the context.
Texture_Cache* texture_cache(tessel::Context* ctx);

// The row that holds the gradient, sampled and uploaded on a miss; the texture through
// `texture`.
int32_t update_texture(tessel::Context* ctx, const color_gradient::Color_Gradient& gradient,
                       tessel_renderer::Texture** texture);

// The gradient stretched over the rectangle, over a checkerboard.
void draw_gradient(tessel::Context* ctx, tessel::Rect rect, const color_gradient::Color_Gradient& gradient);

// The gradients as clickable swatches in the next layout cells, with a hand cursor; the
// swatches' ids come from `label` in the current scope and their index. Returns the index
// of the swatch pressed in this frame, if any (which buttons: the frame's input).
std::optional<size_t> gradient_swatches(tessel::Context* ctx, std::string_view label,
                                        std::span<const color_gradient::Color_Gradient> gradients);

}  // namespace tessel_color_gradient
