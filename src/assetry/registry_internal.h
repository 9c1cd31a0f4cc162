#pragma once
// What the registry's files share: futures, the registry's jobs and the cache step.

#include "assetry/assetry.h"

namespace assetry {

inline Resource_Private* private_of(Resource* resource) { return reinterpret_cast<Resource_Private*>(resource); }
inline Resource* public_of(Resource_Private* resource) { return reinterpret_cast<Resource*>(resource); }

// The caller holds ctx->mutex.
Future* future_allocate(Context* ctx);
void future_free(Future* future);

// Queues one of the registry's jobs (counted in ctx->jobs); the job calls job_done as
// its last use of the context.
void queue_job(Context* ctx, taskpool::Work_Proc procedure);
void job_done(Context* ctx);
// A request stopped counting: finished, or disposed while queued.
void request_count_drop(Context* ctx);

void request_job(void* ctx, int64_t tid);
void retry_job(void* ctx, int64_t tid);
void dispose_job(void* ctx, int64_t tid);

void handle_resource(Context* ctx, Resource_Private* resource);

// The cache step of a read whose reader has been chosen: a shared asset for content
// read before, else the reader's record in a new asset.
struct Cache_Result {
    Asset* asset = nullptr;
    Status status = Status::MALFORMED;
};
Cache_Result cache_read(Context* ctx, Resource_Private* resource, const Reader& reader, vfsys::Stream stream);

// False while the resource is pinned (in work); try again later.
bool resource_dispose(Context* ctx, Resource_Private* resource);
// Prints the assets still referenced and forgets them (they are not freed).
void report_leaks(Context* ctx);

// The built-in formats, in probe order.
std::span<const Reader> builtin_readers();
std::span<const Writer> builtin_writers();

}  // namespace assetry
