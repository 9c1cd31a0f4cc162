/*
 * Keeps one RGBA image and texture per context in which each row holds one gradient sampled across
 * the width, and hands out rows by a 64-bit hash of the gradient's colour space and raw key bytes.
 * In update_row, a hash found in the map only refreshes that slot's last use. Otherwise the slot
 * used longest ago is taken, its old hash is dropped from the map, the row is resampled and the
 * whole image is uploaded. update_texture and draw_gradient hash on every call, while
 * gradient_swatches keeps each swatch's keys per grid, so an unchanged swatch skips the hash and
 * the map. Every entry point goes through texture_cache first, which allocates the pixels that
 * fill_row writes.
 */
#include "tessel/color_gradient/texture_cache.h"

#include <cstring>
#include <vector>

#include "tessel/color_widgets.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/state_finalizers.h"

namespace tessel_color_gradient {

namespace {

using color_gradient::Color_Gradient;
using color_gradient::Key;

constexpr uint64_t FNV_PRIME = 0x100000001b3;
constexpr uint64_t HASH_OF_ZERO_BYTE = 0xaf63bd4c8601b7df;

// The hash and same_keys read each Key as raw bytes; 40 bytes means five 8-byte doubles with no
// padding, whose unset bytes could make equal gradients differ.
static_assert(sizeof(Key) == 40, "the hash reads the keys as five packed doubles");
// TEXTURE_SIZE is both the width in samples and the number of rows, and the two constants must
// agree.
static_assert(tessel::GRADIENT_TEXTURE_ROWS == TEXTURE_SIZE);

// The pixels are always made, so texture_cache's empty check calls this only once; the texture
// needs a back end, and when there is none or creation fails it stays null, so uploads and draws
// are skipped.
void create_texture(tessel::Context* ctx, Texture_Cache* cache) {
    cache->pixels = tessel_renderer::create_image_blank(TEXTURE_SIZE, TEXTURE_SIZE, tessel_renderer::Channel_Kind::RGBA);
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    if (renderer.backend == nullptr) return;
    const tessel_renderer::Texture_Result made =
        renderer.backend->texture_create(renderer.ctx, cache->pixels, tessel_renderer::Texture_Filter::LINEAR,
                                         tessel_renderer::Texture_Wrap::CLAMP, "color gradients",
                                         std::source_location::current());
    if (made.ok) cache->texture = made.texture;
}

// True when the row came out opaque.
bool fill_row(Texture_Cache* cache, int32_t row, const Color_Gradient& gradient) {
    std::vector<color_gradient::RGBA> samples(TEXTURE_SIZE);
    color_gradient::fill_samples(gradient, samples);
    // Row r starts 4 * 512 * r bytes in: row 2 at byte 4096.
    uint8_t* out = cache->pixels.data.data() + size_t(row) * TEXTURE_SIZE * 4;
    bool opaque = true;
    for (const color_gradient::RGBA& sample : samples) {
        for (double channel : sample) *out++ = tessel::channel_byte(channel);
        // out[-1] is the alpha byte just written; one alpha below 255 makes the whole row not
        // opaque.
        opaque = opaque && out[-1] == 255;
    }
    return opaque;
}

// What one swatch of a grid showed last: its keys and colour space, their hash and row.
// Comparing the keys costs a fraction of hashing them again, and the row is checked
// rather than searched.
struct Held_Swatch {
    std::vector<Key> keys;
    color_gradient::Color_Space color_space{};
    uint64_t hash = 0;
    // -1 means no row yet, so swatch_row copies the keys and hashes them.
    int32_t row = -1;
};

struct Swatch_Grid {
    std::vector<Held_Swatch> held;  // by swatch index
};

// Compares bytes just as the hash does, so the two agree on equality: 0.0 and -0.0 differ here and
// in the hash alike.
bool same_keys(const Held_Swatch& held, const Color_Gradient& gradient) {
    return held.color_space == gradient.color_space && held.keys.size() == gradient.keys.size() &&
           std::memcmp(held.keys.data(), gradient.keys.data(), gradient.keys.size() * sizeof(Key)) == 0;
}

}  // namespace

uint64_t gradient_hash(const Color_Gradient& gradient) {
    // With no keys, the result is the seed XOR the colour space.
    uint64_t h = HASH_OF_ZERO_BYTE ^ uint64_t(gradient.color_space);
    const auto* bytes = reinterpret_cast<const uint8_t*>(gradient.keys.data());
    // Each byte is folded in by a multiply and then an XOR, with uint64_t wrap-around, reading the
    // key array as it lies in memory.
    for (size_t i = 0; i < gradient.keys.size() * sizeof(Key); ++i) h = (h * FNV_PRIME) ^ bytes[i];
    return h;
}

Texture_Cache* texture_cache(tessel::Context* ctx) {
    // Hashed from the root scope, so every caller in the context finds the same cache.
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#color_gradient_tex_cache");
    Texture_Cache* cache = tessel::get_state_object_by_id<Texture_Cache>(
        ctx, id, tessel::release_state_texture<Texture_Cache, &Texture_Cache::texture>);
    // create_texture always fills the pixels, so this runs once per cache.
    if (cache->pixels.data.empty()) create_texture(ctx, cache);
    return cache;
}

namespace {

// Counted from 1, so a row used in the context's first frame is newer than an unused one.
int64_t use_frame(const tessel::Context* ctx) { return ctx->current_frame + 1; }

// The row that holds the gradient of hash `h` in the context's cache, sampled and uploaded
// on a miss.
int32_t update_row(tessel::Context* ctx, Texture_Cache* cache, const Color_Gradient& gradient, uint64_t h) {
    const int64_t frame = use_frame(ctx);
    // A hit only stamps the slot with this frame; nothing is resampled or uploaded.
    if (const auto held = cache->rows.find(h); held != cache->rows.end()) {
        cache->slots[size_t(held->second)].last_use = frame;
        return held->second;
    }
    // Finds the smallest last_use and keeps the lowest index on ties: unused slots (0) come before
    // any used one (at least 1), and then slots from the oldest frame.
    int32_t oldest = 0;
    for (int32_t i = 1; i < TEXTURE_SIZE; ++i)
        if (cache->slots[size_t(i)].last_use < cache->slots[size_t(oldest)].last_use) oldest = i;
    Texture_Slot& slot = cache->slots[size_t(oldest)];
    // An unused slot's hash 0 has no map entry of its own and may equal a live gradient's hash, so
    // only a used slot's hash is erased.
    if (slot.last_use != 0) cache->rows.erase(slot.hash);
    slot = {h, frame, fill_row(cache, oldest, gradient)};
    cache->rows[h] = oldest;
    // The whole image is uploaded, not just the changed row.
    if (cache->texture != nullptr)
        ctx->renderer.backend->texture_update(ctx->renderer.ctx, cache->texture, cache->pixels);
    return oldest;
}

int32_t update_row(tessel::Context* ctx, Texture_Cache* cache, const Color_Gradient& gradient) {
    return update_row(ctx, cache, gradient, gradient_hash(gradient));
}

// The swatch's row: the one it held while its keys are unchanged and the row still holds
// them, else the cache's.
int32_t swatch_row(tessel::Context* ctx, Texture_Cache* cache, Held_Swatch* held, const Color_Gradient& gradient) {
    if (held->row >= 0 && same_keys(*held, gradient)) {
        Texture_Slot& slot = cache->slots[size_t(held->row)];
        // The row is still this swatch's only if it is in use and holds the same hash; after an
        // eviction the stored hash goes to update_row without hashing again.
        if (slot.last_use != 0 && slot.hash == held->hash) {
            slot.last_use = use_frame(ctx);
            return held->row;
        }
    } else {
        // The keys or the space changed, or there is no row yet: keep a copy and hash it.
        held->keys = gradient.keys;
        held->color_space = gradient.color_space;
        held->hash = gradient_hash(gradient);
    }
    held->row = update_row(ctx, cache, gradient, held->hash);
    return held->row;
}

}  // namespace

int32_t update_texture(tessel::Context* ctx, const Color_Gradient& gradient, tessel_renderer::Texture** texture) {
    Texture_Cache* cache = texture_cache(ctx);
    *texture = cache->texture;
    // The texture pointer was read before this call; update_row never replaces it.
    return update_row(ctx, cache, gradient);
}

void draw_gradient(tessel::Context* ctx, tessel::Rect rect, const Color_Gradient& gradient) {
    Texture_Cache* cache = texture_cache(ctx);
    const int32_t row = update_row(ctx, cache, gradient);
    // Without a texture the row is still taken, which keeps the last-use stamps current, but
    // nothing is drawn.
    if (cache->texture != nullptr)
        tessel::draw_gradient_preview(ctx, rect, cache->texture, row, cache->slots[size_t(row)].opaque);
}

std::optional<size_t> gradient_swatches(tessel::Context* ctx, std::string_view label,
                                        std::span<const Color_Gradient> gradients) {
    Texture_Cache* cache = texture_cache(ctx);
    const uint64_t grid_id = tessel::get_id(ctx, label);
    Swatch_Grid* grid = tessel::get_state_object_by_id<Swatch_Grid>(ctx, grid_id);
    // One held entry per gradient, by position; a shorter span drops the entries past its end.
    grid->held.resize(gradients.size());
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    tessel_renderer::Texture_Id_Result texture{};
    // Taken once for all swatches; it stays zeroed when there is no texture and is then unused.
    if (cache->texture != nullptr) texture = renderer.backend->texture_reference(renderer.ctx, cache->texture);
    std::optional<size_t> pressed;
    for (size_t i = 0; i < gradients.size(); ++i) {
        const tessel::Rect cell = tessel::layout_next(ctx);
        // Ids built from the grid id and the index keep each swatch distinct within the grid.
        const uint32_t result = tessel::update_control(ctx, tessel::hash_u64(grid_id, i), cell, tessel::Hand_Cursor);
        // If several swatches report a press, the last index wins.
        if (result & tessel::Pressed) pressed = i;
        const int32_t row = swatch_row(ctx, cache, &grid->held[i], gradients[i]);
        if (cache->texture != nullptr)
            tessel::draw_gradient_row(ctx, cell, texture, row, cache->slots[size_t(row)].opaque);
    }
    return pressed;
}

}  // namespace tessel_color_gradient
