// The registry's context, format tables, requests and futures.

#include <algorithm>
#include <bit>
#include <new>

#include "assetry/registry_internal.h"
#include "runtime/duration.h"
#include "runtime/log.h"

namespace assetry {

namespace {

// Names must match exactly.
template <typename Entry>
bool is_registered(const std::vector<Entry>& entries, std::string_view name) {
    return std::any_of(entries.begin(), entries.end(), [name](const Entry& e) { return e.name == name; });
}

// Appends only when no entry already has the name, so the first registration wins and later ones
// with that name are refused.
template <typename Entry>
bool register_unique(std::vector<Entry>& entries, const Entry& entry) {
    if (is_registered(entries, entry.name)) return false;
    entries.push_back(entry);
    return true;
}

// Queues a resource whose future has been allocated; the caller holds ctx->mutex.
Resource* enqueue(Context* ctx, Resource_Private* resource, Future* future) {
    resource->future = future;
    ctx->queue.push_back(resource);
    ctx->request_count.add(1);
    // Each request adds one request_job. A job takes whatever is at the queue's front rather than
    // this resource, and does nothing if dispose has already taken the entry out.
    queue_job(ctx, request_job);
    return public_of(resource);
}

}  // namespace

void request_fini(Request& request) { request = std::monostate{}; }

// The unlocked forms expect the caller to hold rw_mutex or to have the context to itself, as init
// does.
bool register_reader_unlocked(Context* ctx, const Reader& reader) { return register_unique(ctx->readers, reader); }
bool register_writer_unlocked(Context* ctx, const Writer& writer) { return register_unique(ctx->writers, writer); }

bool register_reader(Context* ctx, const Reader& reader) {
    taskpool::Lock_Guard guard(ctx->rw_mutex);
    return register_reader_unlocked(ctx, reader);
}

bool register_writer(Context* ctx, const Writer& writer) {
    taskpool::Lock_Guard guard(ctx->rw_mutex);
    return register_writer_unlocked(ctx, writer);
}

bool register_reader_after(Context* ctx, const Reader& reader, std::string_view earlier) {
    taskpool::Lock_Guard guard(ctx->rw_mutex);
    std::vector<Reader>& readers = ctx->readers;
    if (is_registered(readers, reader.name)) return false;
    auto at = std::find_if(readers.begin(), readers.end(), [earlier](const Reader& r) { return r.name == earlier; });
    // The new reader goes right after the reader named earlier. When that name is absent, it goes
    // to the end, as register_reader would place it.
    readers.insert(at == readers.end() ? at : at + 1, reader);
    return true;
}

bool init(Context* ctx, taskpool::Context* taskpool_ctx, vfsys::Context* vfsys_ctx) {
    int64_t start = runtime::tick_ns();
    ctx->taskpool_ctx = taskpool_ctx;
    ctx->vfsys_ctx = vfsys_ctx;
    ctx->request_count.store(0);
    ctx->jobs.store(0);
    bool unique = true;
    // The && stops registering at the first duplicate name, and fini then clears whatever had been
    // added.
    for (const Reader& reader : builtin_readers()) unique = unique && register_reader_unlocked(ctx, reader);
    for (const Writer& writer : builtin_writers()) unique = unique && register_writer_unlocked(ctx, writer);
    if (!unique) {
        fini(ctx);
        return false;
    }
    runtime::log_info("Initialized ASSETRY in {}", runtime::format_duration(runtime::tick_ns() - start));
    return true;
}

void fini(Context* ctx) {
    {
        // Requests first; disposal jobs then finish too, since nothing stays pinned.
        taskpool::Lock_Guard guard(ctx->request_mutex);
        while (ctx->request_count.load() != 0 || ctx->jobs.load() != 0) ctx->request_cond.wait(ctx->request_mutex);
    }
    {
        taskpool::Lock_Guard guard(ctx->dispose_mutex);
        // Each disposed resource goes to resource_dispose, and those for which it returns true are
        // erased. The list is then emptied in either case.
        std::erase_if(ctx->disposed, [ctx](Resource_Private* r) { return resource_dispose(ctx, r); });
        ctx->disposed = {};
    }
    report_leaks(ctx);
    // Futures live inside their pools, so deleting the pools releases every future at once.
    for (Future_Pool* pool : ctx->future_pools) delete pool;
    ctx->future_pools = {};
    ctx->readers = {};
    ctx->writers = {};
    ctx->queue = {};
    ctx->retry = {};
}

Future* future_allocate(Context* ctx) {
    Future_Pool* pool = nullptr;
    int64_t index = -1;
    // Uses the first pool that is not full, or a new pool when every pool is full or none exists.
    // Each occupied word holds one bit per slot, and countr_one finds its lowest clear bit: a word
    // of 0b0111 gives 3, so in word 1 the index is 35.
    for (Future_Pool* p : ctx->future_pools) {
        if (p->count == FUTURES_PER_POOL) continue;
        for (int64_t word = 0; word < FUTURES_PER_POOL / 32; ++word) {
            if (p->occupied[word] != 0xFFFFFFFFu) {
                index = word * 32 + std::countr_one(p->occupied[word]);
                break;
            }
        }
        pool = p;
        break;
    }
    if (pool == nullptr) {
        // With nothrow new, running out of memory gives nullptr. Both request functions turn that
        // into a failed request.
        pool = new (std::nothrow) Future_Pool;
        if (pool == nullptr) return nullptr;
        pool->ctx = ctx;
        ctx->future_pools.push_back(pool);
        index = 0;
    }
    pool->occupied[index / 32] |= 1u << (index % 32);
    pool->count += 1;
    Future* future = &pool->futures[index];
    future->pool = pool;
    // Each allocation resets the slot to unpinned and PENDING, the status that wait blocks on.
    future->pinned.clear();
    future->status.store(Status::PENDING);
    return future;
}

void future_free(Future* future) {
    Future_Pool* pool = future->pool;
    int64_t index = future - pool->futures;
    pool->occupied[index / 32] &= ~(1u << (index % 32));
    pool->count -= 1;
    future->pool = nullptr;
    future->pinned.clear();
    future->status.store(Status::PENDING);
    // Once its last future is freed, the pool is taken off the context's list before it is
    // deleted, so future_allocate never finds it again.
    if (pool->count == 0) {
        Context* ctx = pool->ctx;
        std::erase(ctx->future_pools, pool);
        delete pool;
    }
}

void request_count_drop(Context* ctx) {
    taskpool::Lock_Guard guard(ctx->request_mutex);
    // Adding uint64_t(-1) subtracts one through unsigned wrap-around. The broadcast under
    // request_mutex wakes fini, which waits on this count and on jobs.
    ctx->request_count.add(uint64_t(-1));
    ctx->request_cond.broadcast();
}

void queue_job(Context* ctx, taskpool::Work_Proc procedure) {
    // The job count rises before the job is queued, so fini cannot see zero while a job is queued
    // but has not yet started.
    ctx->jobs.add(1);
    taskpool::queue(ctx->taskpool_ctx, procedure, ctx);
}

void job_done(Context* ctx) {
    taskpool::Lock_Guard guard(ctx->request_mutex);
    ctx->jobs.add(-1);
    ctx->request_cond.broadcast();
}

Resource* read_request(Context* ctx, Request request, uint64_t flags, std::string_view handler,
                       vfsys::Cache_Policy cache_policy) {
    auto* resource = new (std::nothrow) Resource_Private;
    if (resource == nullptr) return nullptr;
    resource->request = std::move(request);
    resource->flags = flags;
    resource->handler = handler;
    resource->cache_policy = cache_policy;
    taskpool::Lock_Guard guard(ctx->mutex);
    // If no future can be allocated, the resource built above is deleted and the caller gets
    // nullptr.
    if (Future* future = future_allocate(ctx)) return enqueue(ctx, resource, future);
    delete resource;
    return nullptr;
}

Resource* write_request(Context* ctx, Request request, std::string_view handler, void* data, uint64_t flags,
                        vfsys::Cache_Policy cache_policy) {
    auto* resource = new (std::nothrow) Resource_Private;
    if (resource == nullptr) return nullptr;
    resource->request = std::move(request);
    // Only bits 1 and 2 are kept on the resource; the full flags, bit 0 included, go only to the
    // writer's clone.
    resource->flags = flags & 6;
    resource->handler = handler;
    resource->cache_policy = cache_policy;
    {
        taskpool::Lock_Guard guard(ctx->rw_mutex);
        for (const Writer& writer : ctx->writers) {
            if (writer.name != handler) continue;
            // clone decides what the resource holds; for OBJ, that is the caller's record only
            // when bit 0 is set. An unknown handler name sets neither data nor free.
            if (writer.clone != nullptr) resource->data = writer.clone(ctx, data, flags);
            resource->free = writer.free;
            break;
        }
    }
    taskpool::Lock_Guard guard(ctx->mutex);
    if (Future* future = future_allocate(ctx)) return enqueue(ctx, resource, future);
    // If queueing fails, the cloned data is released through the writer's own free before the
    // resource is deleted.
    if (resource->free != nullptr) resource->free(ctx, resource->data);
    delete resource;
    return nullptr;
}

Resource* read_file(Context* ctx, std::string_view path, uint64_t flags, std::string_view handler,
                    vfsys::Cache_Policy cache_policy) {
    return read_request(ctx, Read{std::string(path)}, flags, handler, cache_policy);
}

Resource* write_file(Context* ctx, std::string_view path, std::string_view handler, void* data, uint64_t flags,
                     vfsys::Cache_Policy cache_policy) {
    return write_request(ctx, Write{std::string(path)}, handler, data, flags, cache_policy);
}

Status poll(Resource* resource) {
    // A null resource, as a failed request returns, polls as UNSUPPORTED.
    return resource == nullptr ? Status::UNSUPPORTED : private_of(resource)->future->status.load();
}

void* wait(Resource* resource) {
    if (resource == nullptr) return nullptr;
    Resource_Private* r = private_of(resource);
    taskpool::Lock_Guard guard(r->future->mutex);
    while (r->future->status.load() == Status::PENDING) r->future->cond.wait(r->future->mutex);
    // A pointer comes back only for a COMPLETED resource with data, and it is the data field of
    // the Asset the resource holds.
    if (r->future->status.load() != Status::COMPLETED || r->data == nullptr) return nullptr;
    return static_cast<Asset*>(r->data)->data;
}

void dispose(Resource* resource) {
    if (resource == nullptr) return;
    Resource_Private* r = private_of(resource);
    Context* ctx = r->future->pool->ctx;
    {
        taskpool::Lock_Guard guard(ctx->mutex);
        auto queued = std::find(ctx->queue.begin(), ctx->queue.end(), r);
        // A resource still waiting in the queue is taken out, and its request is counted off here
        // because no job will handle it.
        if (queued != ctx->queue.end()) {
            ctx->queue.erase(queued);
            request_count_drop(ctx);
        }
    }
    taskpool::Lock_Guard guard(ctx->dispose_mutex);
    // Freeing is left to dispose_job, which runs later on the task pool.
    ctx->disposed.push_back(r);
    queue_job(ctx, dispose_job);
}

void request_job(void* data, int64_t) {
    auto* ctx = static_cast<Context*>(data);
    Resource_Private* resource = nullptr;
    {
        taskpool::Lock_Guard guard(ctx->mutex);
        if (!ctx->queue.empty()) {
            resource = ctx->queue.front();
            ctx->queue.erase(ctx->queue.begin());
            // The future is pinned in the same locked step that takes the resource off the queue.
            resource->future->pinned.test_and_set();
        }
    }
    if (resource != nullptr) handle_resource(ctx, resource);
    // job_done runs even when the queue was empty, so each queue_job is matched by exactly one
    // decrement of ctx->jobs.
    job_done(ctx);
}

}  // namespace assetry
