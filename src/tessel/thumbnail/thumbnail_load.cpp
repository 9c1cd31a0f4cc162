/*
 * Creates thumbnails and starts their reads. Both kinds enter the context's list of all thumbnails
 * and its update list, where update_common finishes them. A file thumbnail requests a GPU image
 * read at once, and enters the path-keyed cache only when asked. A project thumbnail queues a
 * preview read on the task pool and is always cached; update_common later turns the preview's
 * bytes into an image read.
 */
#include <algorithm>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "taskpool/taskpool.h"
#include "tessel/context.h"
#include "tessel/thumbnail/thumbnail.h"
#include "tessel/thumbnail/thumbnail_internal.h"
#include "vfsys/mount_kinds.h"

namespace tessel_thumbnail {

namespace {

Thumbnail* create(Context* ctx, Thumbnail_Kind kind, std::string_view path) {
    auto* t = new Thumbnail;
    t->owner = ctx;
    t->kind = kind;
    t->renderer = &ctx->ui->renderer;
    t->path = std::string(path);
    ctx->all.push_back(t);
    ctx->updating.push_back(t);
    return t;
}

void enter_cache(Context* ctx, Thumbnail* t) {
    t->flags |= CACHED;
    ctx->cache[t->path] = t;
}

// The worker's part: only the job record is touched, and not after the wake.
void read_project_preview(void* data, int64_t) {
    auto* t = static_cast<Thumbnail*>(data);
    Preview preview;
    if (t->owner->read_preview != nullptr) t->owner->read_preview(t->owner->vfsys, t->path, &preview);
    Project_Job& job = *t->job;
    job.mutex.lock();
    job.result = std::move(preview);
    // Loading drops to 0 under the mutex and all waiters are woken, which is what releases
    // dispose's wait; after the unlock the thumbnail may already be freed.
    job.loading.store(0);
    job.cond.broadcast();
    job.mutex.unlock();
}

}  // namespace

assetry::Resource* request_image(Context* ctx, std::string path) {
    return assetry::read_request(ctx->ui->assetry_ctx, assetry::Read{std::move(path)}, assetry::IMAGE_READ_GPU, "",
                                 {});
}

Thumbnail* load_thumbnail_project(Context* ctx, std::string_view path) {
    // A cache hit is returned even while its preview or image is still loading.
    if (auto found = ctx->cache.find(std::string(path)); found != ctx->cache.end()) return found->second;
    Thumbnail* t = create(ctx, Thumbnail_Kind::Project, path);
    t->job = std::make_unique<Project_Job>();
    // Set before queueing, so update_common cannot take the preview before the worker has run.
    t->job->loading.store(1);
    taskpool::queue(ctx->ui->taskpool_ctx, read_project_preview, t);
    enter_cache(ctx, t);
    return t;
}

Thumbnail* load_thumbnail_file(Context* ctx, std::string_view path, bool cache) {
    if (cache) {
        if (auto found = ctx->cache.find(std::string(path)); found != ctx->cache.end())
            return (found->second->flags & LOADED) ? found->second : nullptr;
    }
    Thumbnail* t = create(ctx, Thumbnail_Kind::File, path);
    // An empty path leaves the future null, which update_common turns into FAILED.
    if (!path.empty()) t->future = request_image(ctx, std::string(path));
    if (cache) enter_cache(ctx, t);
    return t;
}

}  // namespace tessel_thumbnail
