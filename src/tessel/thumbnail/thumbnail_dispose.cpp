/*
 * Tears thumbnails down: dispose unlinks one from the context's cache, update list and list of all
 * thumbnails, waits out any running preview read, releases its image read and texture, and frees
 * it. clear disposes every cached thumbnail, and fini also empties the context's three containers.
 */
#include <algorithm>

#include "assetry/assetry.h"
#include "tessel/renderer/backend.h"
#include "tessel/renderer/renderer.h"
#include "tessel/thumbnail/thumbnail.h"

namespace tessel_thumbnail {

namespace {

void erase_one(std::vector<Thumbnail*>& list, Thumbnail* t) {
    if (auto at = std::find(list.begin(), list.end(), t); at != list.end()) list.erase(at);
}

}  // namespace

void dispose(Thumbnail* t) {
    if (t == nullptr) return;
    Context* ctx = t->owner;
    // The cache entry is erased only while it still points to this thumbnail, so disposing an
    // uncached thumbnail with the same path keeps the cached one.
    if (auto entry = ctx->cache.find(t->path); entry != ctx->cache.end() && entry->second == t) ctx->cache.erase(entry);
    erase_one(ctx->updating, t);
    if (t->job != nullptr) {
        // A running read writes into the job record: it is waited for, never abandoned.
        t->job->mutex.lock();
        while (t->job->loading.load() != 0) t->job->cond.wait(t->job->mutex);
        t->job->mutex.unlock();
    }
    assetry::dispose(t->future);
    if (t->texture != nullptr) t->renderer->backend->texture_destroy(t->renderer->ctx, t->texture);
    erase_one(ctx->all, t);
    delete t;
}

void clear(Context* ctx) {
    // Pointers are collected first because dispose erases from ctx->all, which would break a loop
    // over that list.
    std::vector<Thumbnail*> cached;
    for (Thumbnail* t : ctx->all)
        if (t->flags & CACHED) cached.push_back(t);
    for (Thumbnail* t : cached) dispose(t);
    ctx->cache.clear();
}

void fini(Context* ctx) {
    clear(ctx);
    ctx->all = {};
    ctx->updating = {};
    ctx->cache = {};
}

}  // namespace tessel_thumbnail
