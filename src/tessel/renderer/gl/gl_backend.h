#pragma once
// The "gl" renderer back end: the whole UI frame in one indexed draw on OpenGL 4.5 with
// direct state access.
//
// The index buffer receives the frame's sorted vertex codes and the storage buffer its
// primitive records; the UI program (shaders/UI) turns each code into a position by
// reading the record it names, so there are no vertex attributes. Textures live in a
// fixed pool of 128 entries; a frame may reference 16 of them, bound to units 0..15 and
// named by Texture_Id 2..17. `end` presents the frame.

#include <SDL2/SDL.h>

#include <array>
#include <bitset>
#include <cstdint>

#include "tessel/renderer/backend.h"

namespace tessel_renderer_gl {

inline constexpr int64_t INDEX_BUFFER_SIZE = 4'194'304;      // bytes
inline constexpr int64_t PRIMITIVE_STORAGE_SIZE = 4'194'304;  // bytes, as the CPU primitive buffer
inline constexpr size_t TEXTURE_POOL_SIZE = 128;
inline constexpr size_t MAX_FRAME_TEXTURES = 16;

// What a Texture* handed out by this back end points at.
struct Texture_Pool_Entry {
    uint32_t name = 0;   // the GL texture
    bool owned = false;  // made here, deleted when freed; linked ones are not
};

struct Texture_Pool {
    std::array<Texture_Pool_Entry, TEXTURE_POOL_SIZE> entries;
    std::bitset<TEXTURE_POOL_SIZE> used;
};

struct Gl_State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl_context = nullptr;
    uint32_t vertex_array = 0;
    uint32_t index_buffer = 0;
    uint32_t primitive_storage = 0;
    uint32_t program = 0;
    Texture_Pool texture_pool;
    // Slot k is texture unit k and Texture_Id k + 2.
    std::array<Texture_Pool_Entry*, MAX_FRAME_TEXTURES> frame_textures{};
    int64_t frame_texture_count = 0;
    uint32_t dimensions[2] = {0, 0};
    int32_t u_proj_location = -1;
    // The swap interval last asked of SDL (-1 before the first frame), and whether SDL's
    // refusal has been logged: a driver that refuses once refuses every frame.
    int32_t swap_interval = -1;
    bool swap_interval_refusal_logged = false;
    uint64_t draw_calls = 0;  // indexed draws issued, for diagnostics
};

extern const tessel_renderer::Backend gl_backend;

}  // namespace tessel_renderer_gl
