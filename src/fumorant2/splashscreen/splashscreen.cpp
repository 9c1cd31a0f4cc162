// Starting and stopping the splash screen around the creation of the GPU resources.

#include <algorithm>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/splashscreen/splash_draw.h"
#include "fumorant2/splashscreen/splashscreen.h"
#include "runtime/log.h"
#include "taskpool/thread.h"
#include "tessel/session/session.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/zip_mount.h"

namespace splashscreen {

namespace {

// The screen under the window, or a solid colour when it cannot be had (ARGB8888, that
// is blue, green, red, alpha bytes).
void fill_desktop(Context* ctx, tessel_session::Context* session, SDL_Rect rect) {
    std::vector<uint8_t> pixels;
    const bool captured = session != nullptr && session->backend != nullptr &&
                          session->backend->screenshot(session->instance, {rect.x, rect.y}, {rect.w, rect.h}, pixels) &&
                          pixels.size() == size_t(rect.w) * size_t(rect.h) * 4;
    if (!captured) {
        pixels.resize(size_t(rect.w) * size_t(rect.h) * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i + 0] = solid_desktop_color.b;
            pixels[i + 1] = solid_desktop_color.g;
            pixels[i + 2] = solid_desktop_color.r;
            pixels[i + 3] = solid_desktop_color.a;
        }
    }
    ctx->sdl->UpdateTexture(ctx->desktop, nullptr, pixels.data(), rect.w * 4);
}

SDL_Texture* blended_texture(Context* ctx, int32_t width, int32_t height) {
    SDL_Texture* texture =
        ctx->sdl->CreateTexture(ctx->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture != nullptr) ctx->sdl->SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Reads the overlay and makes it and the animation's texture. The overlay's link in the
// memory mount goes once it has been read.
bool make_image_textures(Context* ctx, std::span<const uint8_t> overlay_png) {
    std::optional<std::string> path = vfsys::mem_link(ctx->vfsys_ctx, overlay_png, false);
    if (!path) return false;
    assetry::Resource* request =
        assetry::read_request(ctx->assetry_ctx, assetry::Read{*path}, frame_read_flags, "PNG", {});
    const auto* image = static_cast<const assetry::Image*>(assetry::wait(request));
    const assetry::Image_Layer* layer = image != nullptr && !image->layers.empty() ? image->layers.front().get() : nullptr;
    if (layer != nullptr && rgba8_layer(*layer)) {
        ctx->background = blended_texture(ctx, int32_t(layer->width), int32_t(layer->height));
        if (ctx->background != nullptr)
            ctx->sdl->UpdateTexture(ctx->background, nullptr, layer->pixels.data(), int(layer->width) * 4);
        ctx->foreground = blended_texture(ctx, frame_width, frame_height);
    }
    assetry::dispose(request);
    // The stream that read the link removed it; a request that never started did not.
    if (request == nullptr) vfsys::remove(ctx->vfsys_ctx, *path);
    return ctx->background != nullptr && ctx->foreground != nullptr;
}

bool start(Context* ctx, const Init_Options& options) {
    const Sdl_Api& sdl = *ctx->sdl;
    ctx->mount = vfsys::mount_zip_memory(ctx->vfsys_ctx, "splash", options.assets.frames_zip);
    if (ctx->mount == nullptr) return false;
    std::optional<std::vector<vfsys::Ent>> entries = vfsys::list(ctx->vfsys_ctx, "splash://");
    if (!entries) return false;
    ctx->frames = int64_t(entries->size());

    if (sdl.Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    ctx->window = sdl.CreateWindow("Fumorant", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width,
                                   window_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (ctx->window == nullptr) return false;
    uint64_t native_window = 0;
    if (sdl.GetNativeWindow(ctx->window, &native_window) && native_window == 0) {
        runtime::log_error("Unsupported WM");
        return false;
    }
    SDL_Surface* surface = sdl.GetWindowSurface(ctx->window);
    if (surface == nullptr) return false;
    ctx->renderer = sdl.CreateSoftwareRenderer(surface);
    if (ctx->renderer == nullptr) return false;
    sdl.SetRenderDrawBlendMode(ctx->renderer, SDL_BLENDMODE_BLEND);

    SDL_Rect rect{};
    sdl.GetWindowPosition(ctx->window, &rect.x, &rect.y);
    sdl.GetWindowSize(ctx->window, &rect.w, &rect.h);
    ctx->desktop =
        sdl.CreateTexture(ctx->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, rect.w, rect.h);
    if (ctx->desktop == nullptr) return false;
    fill_desktop(ctx, options.session, rect);

    if (ctx->frames == 0 || !make_image_textures(ctx, options.assets.overlay_png)) return false;
    // Mapped here, on the thread that pumps the window events: SDL waits for the map's
    // notification on X11, and from another thread this thread's pump may take it first
    // and leave that wait hanging. The first picture is drawn before, so the window never
    // shows unpainted.
    draw_splash(ctx, 0.0, true);
    ctx->quit = false;
    ctx->thread = taskpool::thread_create(splash_thread, ctx);
    return ctx->thread != nullptr;
}

}  // namespace

void init(Context* ctx, const Init_Options& options) {
    if (std::ranges::find(options.args, "--nosplash") != options.args.end()) return;
    fini(ctx);
    ctx->vfsys_ctx = options.vfsys_ctx;
    ctx->assetry_ctx = options.assetry_ctx;
    ctx->sdl = options.sdl;
    ctx->progress = options.progress;
    if (!start(ctx, options)) fini(ctx);
}

void fini(Context* ctx) {
    if (ctx->thread != nullptr) {
        ctx->quit = true;
        taskpool::thread_destroy(ctx->thread);
        ctx->thread = nullptr;
    }
    if (ctx->sdl != nullptr) {
        for (SDL_Texture* texture : {ctx->desktop, ctx->background, ctx->foreground})
            if (texture != nullptr) ctx->sdl->DestroyTexture(texture);
        if (ctx->renderer != nullptr) ctx->sdl->DestroyRenderer(ctx->renderer);
        if (ctx->window != nullptr) ctx->sdl->DestroyWindow(ctx->window);
    }
    if (ctx->mount != nullptr) vfsys::unmount(ctx->vfsys_ctx, ctx->mount);
    ctx->vfsys_ctx = nullptr;
    ctx->assetry_ctx = nullptr;
    ctx->sdl = nullptr;
    ctx->window = nullptr;
    ctx->renderer = nullptr;
    ctx->quit = false;
    ctx->progress = nullptr;
    ctx->desktop = ctx->background = ctx->foreground = nullptr;
    ctx->mount = nullptr;
    ctx->frames = 0;
}

}  // namespace splashscreen
