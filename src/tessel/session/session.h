#pragma once
// Sessions: the toolkit's reach outside its own window, to take screenshots of any screen
// rectangle (a single pixel is a 1 x 1 screenshot), to find the pointer anywhere on the
// screen and to dock the main window. A back end is a table of procedures chosen by
// name at start-up from the tables the caller offers:
//
//   "x11"   the X server's root window (libX11)
//   "null"  does nothing; screenshots and the pointer position fail. Always available, and the fallback when the
//           chosen back end cannot start.
//
//   const tessel_session::Backend* tables[] = {&tessel_session::x11_backend};
//   tessel_session::init(&session, "x11", tables);
//   std::vector<uint8_t> pixels;
//   session.backend->screenshot(session.instance, {0, 0}, {2, 1}, pixels);
//   tessel_session::fini(&session);

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vfsys {
struct Context;
}
namespace assetry {
struct Context;
}

namespace tessel_session {

struct Context;

struct Backend {
    std::string_view name;
    // False when the back end cannot reach its desktop; `instance` is its own record.
    bool (*init)(Context* ctx, void** instance);
    void (*fini)(void* instance);
    // Pixels of the screen rectangle: blue, green, red, 0 per pixel, rows from the top,
    // exactly size[0] * size[1] * 4 bytes; what lies off the screen reads as black. False
    // (and no bytes) when it cannot, or when the rectangle lies wholly off the screen.
    bool (*screenshot)(void* instance, std::array<int64_t, 2> position, std::array<int64_t, 2> size,
                       std::vector<uint8_t>& pixels);
    // The pointer's position in screen pixels; false when it cannot be found.
    bool (*cursor_position)(void* instance, std::array<int64_t, 2>& position);
    void (*dock)(void* instance, uint64_t native_window);
};

struct Context {
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    void* instance = nullptr;
    const Backend* backend = nullptr;
};

extern const Backend null_backend;
extern const Backend x11_backend;

// Starts the back end named `name` among `tables`. When it is missing or fails to start,
// logs "Failed to initialize '<name>' session. Falling back to the null session..." and
// uses "null"; then logs "Using '<name>' session type". A usable back end is always left
// in place.
void init(Context* ctx, std::string_view name, std::span<const Backend* const> tables);
// Ends the back end; the context keeps its service pointers.
void fini(Context* ctx);

}  // namespace tessel_session
