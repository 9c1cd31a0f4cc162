/*
 * Implements the "gl" back end's texture procedures over a fixed pool of `Texture_Pool_Entry`
 * records in `Gl_State`. A `Texture*` handed out is a reinterpreted pointer to its entry. Creating
 * takes the lowest free entry and gives it a GL texture it owns; destroying deletes that texture
 * and frees the entry. `texture_link` wraps a caller's GL name in an entry that is not owned.
 * `texture_reference` assigns each entry a slot id for the current frame: `TEXTURE_FIRST_SLOT`
 * plus its position in `frame_textures`, for at most `MAX_FRAME_TEXTURES` entries. Linked entries
 * and slot ids last until `release_frame_links` frees the links and resets the count.
 */
#include "tessel/renderer/gl/texture_pool.h"

#include <epoxy/gl.h>

#include "gl_debug/gl_debug.h"
#include "runtime/log.h"

namespace tessel_renderer_gl {

using tessel_renderer::Channel_Kind;
using tessel_renderer::Image;
using tessel_renderer::Texture;
using tessel_renderer::Texture_Id;
using tessel_renderer::Texture_Id_Result;
using tessel_renderer::Texture_Result;

namespace {

// The GL internal format for storage, plus the format and component type passed with the pixels on
// upload.
struct Texture_Format {
    GLenum storage = 0;  // 0: no texture of this kind
    GLenum upload = 0;
    GLenum type = 0;
};

// `NONE`, or any value not listed, gives a zero `storage`, which both create and update treat as a
// refusal.
Texture_Format texture_format(Channel_Kind kind) {
    switch (kind) {
        case Channel_Kind::R: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case Channel_Kind::RG: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
        case Channel_Kind::RGBA: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case Channel_Kind::RF16: return {GL_R16F, GL_RED, GL_HALF_FLOAT};
        case Channel_Kind::RGF16: return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
        case Channel_Kind::RGBAF16: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        case Channel_Kind::NONE: break;
    }
    return {};
}

Gl_State* state_of(void* ctx) { return static_cast<Gl_State*>(ctx); }
// Valid only for pointers this file handed out, since each one points into `pool->entries`.
Texture_Pool_Entry* entry_of(Texture* texture) { return reinterpret_cast<Texture_Pool_Entry*>(texture); }

// The lowest free entry, marked used; nullptr when all are taken.
Texture_Pool_Entry* take_free_entry(Texture_Pool* pool, bool owned, uint32_t name) {
    // A linear scan from index 0, so the lowest freed entry is reused first.
    for (size_t i = 0; i < TEXTURE_POOL_SIZE; ++i) {
        if (pool->used[i]) continue;
        pool->used[i] = true;
        // Owned entries are taken with name 0; `texture_create` then writes the real name into the
        // entry.
        pool->entries[i] = {name, owned};
        return &pool->entries[i];
    }
    return nullptr;
}

}  // namespace

void texture_pool_free(Texture_Pool* pool, Texture_Pool_Entry* entry) {
    if (entry->owned) glDeleteTextures(1, &entry->name);
    // The index comes from the entry's offset in the array, so `entry` must point into this pool.
    // Clearing the entry leaves name 0 and not owned.
    pool->used[size_t(entry - pool->entries.data())] = false;
    *entry = {};
}

void release_frame_links(Gl_State* state) {
    Texture_Pool& pool = state->texture_pool;
    for (size_t i = 0; i < TEXTURE_POOL_SIZE; ++i)
        if (pool.used[i] && !pool.entries[i].owned) texture_pool_free(&pool, &pool.entries[i]);
    // Resetting the count makes the next frame's ids start again at `TEXTURE_FIRST_SLOT`.
    state->frame_texture_count = 0;
}

Texture_Result texture_create(void* ctx, const Image& image, tessel_renderer::Texture_Filter filter,
                              tessel_renderer::Texture_Wrap wrap, std::string_view label,
                              const std::source_location&) {
    Gl_State* state = state_of(ctx);
    Texture_Format format = texture_format(image.channels);
    // GL would make a texture without storage that every later use reports as an error.
    if (format.storage == 0 || image.width <= 0 || image.height <= 0) {
        runtime::log_error("Cannot create texture \"{}\" of {} x {} with channel kind {}", label, image.width,
                           image.height, int32_t(image.channels));
        return {};
    }
    // A full pool returns an empty result without logging.
    Texture_Pool_Entry* entry = take_free_entry(&state->texture_pool, true, 0);
    if (entry == nullptr) return {};

    // Brackets creation and storage so a failed allocation is detected. The entry is then freed,
    // which deletes the name because the entry is owned.
    gl_debug::begin_allocation_check();
    glCreateTextures(GL_TEXTURE_2D, 1, &entry->name);
    GLint filter_mode = filter == tessel_renderer::Texture_Filter::NEAREST ? GL_NEAREST : GL_LINEAR;
    GLint wrap_mode = wrap == tessel_renderer::Texture_Wrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTextureParameteri(entry->name, GL_TEXTURE_MIN_FILTER, filter_mode);
    glTextureParameteri(entry->name, GL_TEXTURE_MAG_FILTER, filter_mode);
    glTextureParameteri(entry->name, GL_TEXTURE_WRAP_S, wrap_mode);
    glTextureParameteri(entry->name, GL_TEXTURE_WRAP_T, wrap_mode);
    // One mip level of immutable storage sized to the image.
    glTextureStorage2D(entry->name, 1, format.storage, image.width, image.height);
    if (!gl_debug::allocation_succeeded(fmt::format("texture \"{}\" of {} x {}", label, image.width, image.height))) {
        texture_pool_free(&state->texture_pool, entry);
        return {};
    }
    auto* texture = reinterpret_cast<Texture*>(entry);
    // An image without data gives storage only; its texels stay undefined until `texture_update`.
    if (!image.data.empty()) texture_update(ctx, texture, image);
    return {texture, true};
}

void texture_destroy(void* ctx, Texture* texture) { texture_pool_free(&state_of(ctx)->texture_pool, entry_of(texture)); }

void texture_update(void*, Texture* texture, const Image& image) {
    Texture_Format format = texture_format(image.channels);
    // Computed in 64 bits: 65536 x 65536 x 4 is 2^34, which would overflow `int32_t`.
    int64_t needed = int64_t(image.width) * image.height * tessel_renderer::channel_kind_bytes(image.channels);
    if (format.storage == 0 || image.width <= 0 || image.height <= 0 || int64_t(image.data.size()) < needed) {
        runtime::log_error("Cannot upload an image of {} x {} with channel kind {} from {} bytes", image.width,
                           image.height, int32_t(image.channels), image.data.size());
        return;
    }
    // Writes the whole image at level 0 from the corner (0, 0), in the upload format of its
    // channel kind.
    glTextureSubImage2D(entry_of(texture)->name, 0, 0, 0, image.width, image.height, format.upload, format.type,
                        image.data.data());
}

Texture_Id_Result texture_reference(void* ctx, Texture* texture) {
    Gl_State* state = state_of(ctx);
    Texture_Pool_Entry* entry = entry_of(texture);
    // A texture referenced again in the same frame gets its earlier id. Position 3 gives
    // `TEXTURE_FIRST_SLOT` + 3.
    for (int64_t k = 0; k < state->frame_texture_count; ++k)
        if (state->frame_textures[size_t(k)] == entry) return {Texture_Id(k) + tessel_renderer::TEXTURE_FIRST_SLOT, true};
    // The frame's slots are full: the result is not ok and its id is 0.
    if (state->frame_texture_count == int64_t(MAX_FRAME_TEXTURES)) return {};
    int64_t k = state->frame_texture_count++;
    state->frame_textures[size_t(k)] = entry;
    return {Texture_Id(k) + tessel_renderer::TEXTURE_FIRST_SLOT, true};
}

uint64_t texture_handle(void*, Texture* texture) { return entry_of(texture)->name; }

Texture_Id_Result texture_link(void* ctx, uint64_t native_handle) {
    Gl_State* state = state_of(ctx);
    Texture_Pool& pool = state->texture_pool;
    // GL names are 32-bit, so the upper half of the handle is dropped.
    auto name = uint32_t(native_handle);
    // Searches owned entries too, so linking a name this pool created references that existing
    // entry instead of wrapping it a second time.
    for (size_t i = 0; i < TEXTURE_POOL_SIZE; ++i)
        if (pool.used[i] && pool.entries[i].name == name)
            return texture_reference(ctx, reinterpret_cast<Texture*>(&pool.entries[i]));
    Texture_Pool_Entry* entry = take_free_entry(&pool, false, name);
    if (entry == nullptr) return {};
    Texture_Id_Result result = texture_reference(ctx, reinterpret_cast<Texture*>(entry));
    // Frees the new entry when no frame slot is left, so a failed link leaves nothing behind.
    if (!result.ok) texture_pool_free(&pool, entry);
    return result;
}

}  // namespace tessel_renderer_gl
