/*
 * Advances the thumbnails in the context's update list, once per call. A project thumbnail waits
 * until its preview read is done, takes the frame layout, and starts an image read of the preview
 * bytes. Every finished image read then becomes a texture, at most textures_per_frame per call,
 * and its thumbnail leaves the list. Afterwards cached thumbnails are disposed, earliest in the
 * list of all thumbnails first, until the cache holds at most max_cached.
 */
#include <cstring>
#include <source_location>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "tessel/context.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/image.h"
#include "tessel/renderer/renderer.h"
#include "tessel/thumbnail/thumbnail.h"
#include "tessel/thumbnail/thumbnail_internal.h"
#include "vfsys/mount_kinds.h"

namespace tessel_thumbnail {

namespace {

// The first layer as the renderer takes it; an empty image for formats it has no kind for.
tessel_renderer::Image renderer_image(const assetry::Image* image) {
    if (image == nullptr || image->layers.empty()) return {};
    return tessel_renderer::create_image_from_assetry_image_layer(*image->layers.front());
}

// A finished preview read becomes an image read of its bytes (none: FAILED at the next
// step).
void take_preview(Context* ctx, Thumbnail* t) {
    Project_Job& job = *t->job;
    job.taken = true;
    const Preview& p = job.result;
    t->frame_count = p.frame_count;
    t->fps = p.fps;
    t->columns = p.columns;
    t->rows = p.rows;
    if (p.flags & 1) t->flags |= CUSTOM;
    if (!p.image.empty())
        if (std::optional<std::string> linked = vfsys::mem_link(ctx->vfsys, p.image, true); linked && !linked->empty())
            t->future = request_image(ctx, std::move(*linked));
    // The bytes are dropped once linked; the taken flag keeps the preview from being applied a
    // second time.
    job.result.image = {};
}

void make_texture(Thumbnail* t) {
    // Only reached after poll reported COMPLETED, so the wait returns the finished image.
    const tessel_renderer::Image image = renderer_image(static_cast<const assetry::Image*>(assetry::wait(t->future)));
    tessel_renderer::Renderer* r = t->renderer;
    t->texture = r->backend
                     ->texture_create(r->ctx, image, tessel_renderer::Texture_Filter::LINEAR,
                                      tessel_renderer::Texture_Wrap::CLAMP, "Thumbnail", std::source_location::current())
                     .texture;
    t->width = image.width;
    t->height = image.height;
    t->flags |= LOADED;
}

}  // namespace

void update_common(Context* ctx) {
    int made = 0;
    for (size_t i = 0; i < ctx->updating.size();) {
        Thumbnail* t = ctx->updating[i];
        if (t->job != nullptr) {
            if (t->job->loading.load() != 0) {
                ++i;
                continue;
            }
            if (!t->job->taken) take_preview(ctx, t);
        }
        // Past the limit, the rest still have their previews taken, but their textures wait for a
        // later call.
        if (made == textures_per_frame) {
            ++i;
            continue;
        }
        if (t->future == nullptr) {
            // A failed thumbnail stays in the list and is checked again on each call.
            t->flags |= FAILED;
            ++i;
            continue;
        }
        const assetry::Status status = assetry::poll(t->future);
        if (status == assetry::Status::PENDING) {
            ++i;
            continue;
        }
        if (status != assetry::Status::COMPLETED) {
            t->flags |= FAILED;
            ++i;
            continue;
        }
        make_texture(t);
        // No ++i here: erasing shifts the next thumbnail into slot i.
        ctx->updating.erase(ctx->updating.begin() + ptrdiff_t(i));
        ++made;
    }
    // Each pass disposes the first cached thumbnail in ctx->all, which removes it from the cache
    // and shrinks it by one.
    while (ctx->cache.size() > max_cached) {
        for (Thumbnail* t : ctx->all)
            if (t->flags & CACHED) {
                dispose(t);
                break;
            }
    }
}

}  // namespace tessel_thumbnail
