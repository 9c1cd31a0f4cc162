#pragma once
// The splash screen: a small borderless window over the desktop that plays the built-in
// animation and shows the start-up's progress while the simulator builds its GPU
// programs. `init` makes the window, its software renderer and textures on the main
// thread and starts the drawing thread; from then until `fini` has joined it, only the
// thread touches them.
//
//   splashscreen::Context splash;
//   splashscreen::init(&splash, {.args = args, .vfsys_ctx = ..., .assetry_ctx = ...,
//                                .session = ..., .progress = &progress});
//   ... the long work, publishing into `progress` ...
//   splashscreen::fini(&splash);
//
// Every SDL call goes through an `Sdl_Api` table, so tests run it without a display.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fumorant2/simulator/context.h"
#include "vfsys/vfsys.h"

namespace assetry {
struct Context;
struct Resource;
}  // namespace assetry
namespace taskpool {
struct Thread;
}
namespace tessel_session {
struct Context;
}

namespace splashscreen {

inline constexpr int32_t window_width = 640;
inline constexpr int32_t window_height = 441;
inline constexpr int32_t frame_width = 640;
inline constexpr int32_t frame_height = 304;
inline constexpr int32_t bar_height = 5;  // the progress bar, right under the frame
inline constexpr SDL_Color track_color = {26, 27, 28, 255};
inline constexpr SDL_Color bar_color = {0, 125, 215, 255};
// What shows under the window's rounded corners when the desktop cannot be captured.
inline constexpr SDL_Color solid_desktop_color = {32, 33, 36, 255};

struct Sdl_Api {
    // Start-up and release, on the main thread.
    int (*Init)(Uint32 flags);
    SDL_Window* (*CreateWindow)(const char* title, int x, int y, int w, int h, Uint32 flags);
    // SDL_GetWindowWMInfo's native window: false when the call fails, else the handle
    // (0 when the window system gives none).
    bool (*GetNativeWindow)(SDL_Window* window, uint64_t* handle);
    SDL_Surface* (*GetWindowSurface)(SDL_Window* window);
    SDL_Renderer* (*CreateSoftwareRenderer)(SDL_Surface* surface);
    int (*SetRenderDrawBlendMode)(SDL_Renderer* renderer, SDL_BlendMode mode);
    void (*GetWindowPosition)(SDL_Window* window, int* x, int* y);
    void (*GetWindowSize)(SDL_Window* window, int* w, int* h);
    SDL_Texture* (*CreateTexture)(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    int (*SetTextureBlendMode)(SDL_Texture* texture, SDL_BlendMode mode);
    void (*DestroyTexture)(SDL_Texture* texture);
    void (*DestroyRenderer)(SDL_Renderer* renderer);
    void (*DestroyWindow)(SDL_Window* window);
    // The drawing thread's.
    Uint32 (*GetTicks)();
    void (*Delay)(Uint32 ms);
    int (*UpdateTexture)(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    void (*RenderGetViewport)(SDL_Renderer* renderer, SDL_Rect* rect);
    int (*SetRenderDrawColor)(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    int (*RenderClear)(SDL_Renderer* renderer);
    int (*RenderCopy)(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* target);
    int (*QueryTexture)(SDL_Texture* texture, Uint32* format, int* access, int* w, int* h);
    int (*RenderFillRect)(SDL_Renderer* renderer, const SDL_Rect* rect);
    void (*ShowWindow)(SDL_Window* window);
    void (*RenderPresent)(SDL_Renderer* renderer);
    int (*UpdateWindowSurface)(SDL_Window* window);
};

extern const Sdl_Api sdl_api;

// The animation (a zip archive of "frame<N>.jpg", 640 x 304) and the overlay drawn over
// the whole window (a PNG with alpha).
struct Assets {
    std::span<const uint8_t> frames_zip;
    std::span<const uint8_t> overlay_png;
};

// The ones built into the program.
Assets builtin_assets();

struct Init_Options {
    std::span<const std::string> args;  // any "--nosplash" skips the splash screen
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    tessel_session::Context* session = nullptr;  // where the desktop under the window comes from
    const fumorant_simulator::Splash_Progress* progress = nullptr;
    const Sdl_Api* sdl = &sdl_api;
    Assets assets = builtin_assets();
};

// The main thread writes `quit`, the simulator's set-up `progress`; the thread reads
// them once a pass.
struct Context {
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    const Sdl_Api* sdl = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    taskpool::Thread* thread = nullptr;
    std::atomic<bool> quit = false;
    const fumorant_simulator::Splash_Progress* progress = nullptr;
    SDL_Texture* desktop = nullptr;     // the screen under the window
    SDL_Texture* background = nullptr;  // the overlay, drawn over the whole window
    SDL_Texture* foreground = nullptr;  // the current animation frame
    vfsys::Mount mount = nullptr;
    std::atomic<int64_t> frames = 0;
};

// Shows the splash screen, unless an argument is "--nosplash". Any failure leaves none
// (and a zeroed record).
void init(Context* ctx, const Init_Options& options);
// Stops the thread and releases everything; a zeroed or released record is left alone.
void fini(Context* ctx);

// ---- The drawing thread ----------------------------------------------------------------

// The thread's own state between passes.
struct Thread_State {
    int64_t frame_index = 0;
    assetry::Resource* pending = nullptr;  // the read of the next frame
    double reference_ms = 0;               // the frame pacing's
    std::vector<uint8_t> pixels;           // the frame being rounded
};

// The thread's procedure: passes until `quit` is seen.
void splash_thread(void* context);

// One pass: take the frame read last time, wait for the next tick of 30 per second,
// draw and present, request the next frame. False, before drawing, once `quit` is set
// (the pending read is then released).
bool splash_pass(Context* ctx, Thread_State* state);

struct Pacing {
    Uint32 delay_ms = 0;  // to pass to Delay; 0 for none
    double next_reference_ms = 0;
};
// 30 frames a second; a late frame is made up by at most 15 ms.
Pacing pace_frame(double reference_ms, Uint32 now_ms);

// Rounds the image's two top corners into its alpha: quarter circles of radius 16 with
// a one-pixel smooth edge. RGBA rows of width x 4 bytes.
void round_top_corners(std::span<uint8_t> rgba, int32_t width, int32_t height);

}  // namespace splashscreen
