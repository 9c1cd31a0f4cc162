#pragma once
// Renderer back ends: a table of ten procedures chosen by name when the UI starts.
// Everything above the table (draw list, writers, fonts, images) is the same for every
// back end; textures are opaque handles made and released through it, and primitives
// name a texture by a per-frame slot number.
//
//   "gl"       direct OpenGL (its own library)
//   "null"     draws nothing; for running the UI without a window
//   "rendra-*" the rendering interface's back end, chosen by prefix

#include <cstdint>
#include <source_location>
#include <span>
#include <string_view>

#include "tessel/renderer/image.h"

struct SDL_Window;

namespace taskpool {
struct Context;
}
namespace vfsys {
struct Context;
}
namespace assetry {
struct Context;
}

namespace tessel_renderer {

struct Draw_List;

// Only pointers to it are passed around; what they point at belongs to the back end.
struct Texture;

// A texture's slot number in the current frame, written into textured primitive
// records and read by the back end's fragment stage. Fixed ids; 2 and up name the textures referenced this frame, in order.
using Texture_Id = uint32_t;
inline constexpr Texture_Id TEXTURE_NONE = 0;   // the primitive's colour unchanged
inline constexpr Texture_Id TEXTURE_ERROR = 1;  // opaque red
inline constexpr Texture_Id TEXTURE_FIRST_SLOT = 2;

enum class Texture_Filter : int32_t { LINEAR = 0, NEAREST = 1 };
enum class Texture_Wrap : int32_t { CLAMP = 0, REPEAT = 1 };

struct Backend_Options {
    SDL_Window* window = nullptr;
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    std::string_view backend;  // the back end's name
    void* user = nullptr;      // handed through
};

struct Backend_Init_Result {
    void* ctx = nullptr;
    bool ok = false;
};
struct Texture_Result {
    Texture* texture = nullptr;
    bool ok = false;
};
// A failed reference comes with id 0, which callers write unchanged: the primitive
// then draws untextured.
struct Texture_Id_Result {
    Texture_Id id = TEXTURE_NONE;
    bool ok = false;
};

// ctx is what init returned. Texture procedures may run any time between init and fini
// on the thread that owns the window; a null texture is never passed to them.
struct Backend {
    std::string_view name;
    Backend_Init_Result (*init)(const Backend_Options& options);
    // Releases what init made and this frame's links; created textures are destroyed by
    // their owners before.
    void (*fini)(void* ctx);
    // Prepares and clears the frame's target; clear_color is RGBA 0..1.
    bool (*begin)(void* ctx, const float clear_color[4], const uint32_t dimensions[2], bool vsync);
    // Draws the first vertex_len codes of sorted_vertex_buffer, presents, and forgets the
    // frame's texture references. False ends the main loop.
    bool (*end)(void* ctx, Draw_List* draw_list);
    // Uploads the image's pixels when it has any. label and location are diagnostics.
    Texture_Result (*texture_create)(void* ctx, const Image& image, Texture_Filter filter, Texture_Wrap wrap,
                                     std::string_view label, const std::source_location& location);
    void (*texture_destroy)(void* ctx, Texture* texture);
    // Writes the image from the top-left texel; same size or smaller.
    void (*texture_update)(void* ctx, Texture* texture, const Image& image);
    // The texture's id this frame: the same id when referenced again; false when no slot
    // is left.
    Texture_Id_Result (*texture_reference)(void* ctx, Texture* texture);
    uint64_t (*texture_handle)(void* ctx, Texture* texture);
    // Wraps a native handle made elsewhere and references it for this frame.
    Texture_Id_Result (*texture_link)(void* ctx, uint64_t native_handle);
};

extern const Backend null_backend;

// The table that serves the name, from those the caller offers: names match byte for
// byte, except that the table named "rendra-" serves every name beginning with it.
// Logs "Unknown renderer backend: <name>" and gives nullptr when none does.
const Backend* find_backend(std::string_view name, std::span<const Backend* const> tables);

inline constexpr std::string_view RENDRA_BACKEND_PREFIX = "rendra-";

}  // namespace tessel_renderer
