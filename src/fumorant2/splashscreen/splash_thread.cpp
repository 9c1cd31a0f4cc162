// The drawing thread: the animation at 30 frames a second with the progress bar under
// it, while the main thread builds the GPU programs.

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "assetry/assetry.h"
#include "fumorant2/splashscreen/splash_draw.h"
#include "fumorant2/splashscreen/splashscreen.h"

namespace splashscreen {

namespace {

// One frame every 33.33 ms.
constexpr double frame_ms = 1000.0 / 30.0;
constexpr double most_made_up_ms = 15.0;
constexpr int32_t corner_radius = 16;

// The frame read last time, with its corners rounded, becomes the animation's picture.
// A frame that could not be read leaves the previous one up.
void take_requested_frame(Context* ctx, Thread_State* state) {
    // On the first pass nothing has been requested yet.
    if (state->pending == nullptr) return;
    // Blocks until the frame read finishes.
    const auto* image = static_cast<const assetry::Image*>(assetry::wait(state->pending));
    const assetry::Image_Layer* layer = image != nullptr && !image->layers.empty() ? image->layers.front().get() : nullptr;
    // Anything but a whole frame would read past the pixels or scramble the rows.
    if (layer != nullptr && rgba8_layer(*layer) && layer->width == uint32_t(frame_width) &&
        layer->height == uint32_t(frame_height)) {
        // The read's pixels may be shared through the asset cache: round a copy.
        state->pixels.assign(layer->pixels.begin(), layer->pixels.end());
        round_top_corners(state->pixels, frame_width, frame_height);
        ctx->sdl->UpdateTexture(ctx->foreground, nullptr, state->pixels.data(), frame_width * 4);
    }
    // The request is released and cleared whether or not the frame was used, so it is never taken
    // twice.
    assetry::dispose(state->pending);
    state->pending = nullptr;
}

void request_next_frame(Context* ctx, Thread_State* state) {
    std::string path = fmt::format("splash://frame{}.jpg", state->frame_index);
    state->pending = assetry::read_request(ctx->assetry_ctx, assetry::Read{std::move(path)}, frame_read_flags, "JPG", {});
    // Wraps at the frame count: with 10 frames, index 9 leads back to 0. The max with 1 avoids
    // taking a remainder by zero when there are no frames.
    state->frame_index = (state->frame_index + 1) % std::max<int64_t>(ctx->frames, 1);
}

}  // namespace

Pacing pace_frame(double reference_ms, Uint32 now_ms) {
    // With a reference of 1000 and now at 1010, the wait is 23.33: a delay of 23 and a next
    // reference of 1033.33, so on-time frames never drift. At 1060 the wait is -26.67: no delay,
    // and the next reference is 1045.
    const double wait = reference_ms - double(now_ms) + frame_ms;
    const double rounded = std::round(wait);
    return {rounded > 0 ? Uint32(rounded) : 0u, double(now_ms) + std::max(wait, -most_made_up_ms)};
}

void round_top_corners(std::span<uint8_t> rgba, int32_t width, int32_t height) {
    const int32_t rows = std::min(corner_radius, height);
    const int32_t columns = std::min(corner_radius, width);
    auto set_alpha = [&](int32_t x, int32_t y, double dx, double dy) {
        // The distance past radius minus half a pixel is clamped to 0 to 1 and smoothstepped. Up
        // to 15.5 pixels out the alpha is 255, and from 16.5 pixels it is 0. The far corner pixel,
        // at about 21.9, becomes fully clear.
        const double t = std::clamp(std::sqrt(dx * dx + dy * dy) - (corner_radius - 0.5), 0.0, 1.0);
        rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = uint8_t(255.0 * (1.0 - t * t * (3.0 - 2.0 * t)));
    };
    for (int32_t y = 0; y < rows; ++y) {
        const double dy = corner_radius - (y + 0.5);
        for (int32_t x = 0; x < columns; ++x) {
            set_alpha(x, y, corner_radius - (x + 0.5), dy);
            // The right corner mirrors the left, taking its columns from `width - 16` onward.
            set_alpha(width - corner_radius + x, y, x + 0.5, dy);
        }
    }
}

void draw_splash(Context* ctx, double progress, bool present) {
    const Sdl_Api& sdl = *ctx->sdl;
    SDL_Rect viewport{};
    sdl.RenderGetViewport(ctx->renderer, &viewport);
    sdl.SetRenderDrawColor(ctx->renderer, 0, 0, 0, 0);
    sdl.RenderClear(ctx->renderer);
    sdl.RenderCopy(ctx->renderer, ctx->desktop, nullptr, nullptr);
    // With no frames, the animation texture is never drawn.
    if (ctx->frames != 0) {
        SDL_Rect frame{};
        sdl.QueryTexture(ctx->foreground, nullptr, nullptr, &frame.w, &frame.h);
        sdl.RenderCopy(ctx->renderer, ctx->foreground, nullptr, &frame);
    }
    // The overlay is drawn after the frame, so it covers it.
    sdl.RenderCopy(ctx->renderer, ctx->background, nullptr, nullptr);
    // The track spans the full width at y 304. The fill follows it, for example 320 pixels at
    // progress 0.5 on a 640-wide viewport.
    SDL_Rect bar{0, frame_height, viewport.w, bar_height};
    sdl.SetRenderDrawColor(ctx->renderer, track_color.r, track_color.g, track_color.b, track_color.a);
    sdl.RenderFillRect(ctx->renderer, &bar);
    bar.w = int(std::clamp(progress, 0.0, 1.0) * viewport.w);
    sdl.SetRenderDrawColor(ctx->renderer, bar_color.r, bar_color.g, bar_color.b, bar_color.a);
    sdl.RenderFillRect(ctx->renderer, &bar);
    if (!present) return;
    sdl.ShowWindow(ctx->window);
    sdl.RenderPresent(ctx->renderer);
    sdl.UpdateWindowSurface(ctx->window);
}

bool splash_pass(Context* ctx, Thread_State* state) {
    // The frame is taken first, so a pending read is released even on the pass that stops.
    take_requested_frame(ctx, state);
    const Pacing pacing = pace_frame(state->reference_ms, ctx->sdl->GetTicks());
    if (pacing.delay_ms > 0) ctx->sdl->Delay(pacing.delay_ms);
    state->reference_ms = pacing.next_reference_ms;
    // `quit` is checked only after the pacing delay, so stopping can wait up to one frame.
    if (ctx->quit) return false;
    // With no progress record the bar stays empty and nothing is presented.
    const double progress = ctx->progress != nullptr ? ctx->progress->progress.load() : 0.0;
    const bool present = ctx->progress != nullptr && ctx->progress->present.load();
    draw_splash(ctx, progress, present);
    // Requesting after drawing lets the read overlap the next pacing delay.
    request_next_frame(ctx, state);
    return true;
}

void splash_thread(void* context) {
    auto* ctx = static_cast<Context*>(context);
    Thread_State state;
    while (splash_pass(ctx, &state)) {
    }
}

}  // namespace splashscreen
