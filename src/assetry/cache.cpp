// Decoded assets shared by content: the key, the lookup and insertion of a read, the
// release of resources and the leak report at shutdown.

#include <xxhash.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "assetry/registry_internal.h"

namespace assetry {

namespace {

constexpr uint64_t KEY_CHUNK = 262144;

// XXH3-128 of the stream's bytes, then of the flags as 8 little-endian bytes. Empty
// when the stream's size cannot be had. A file that shrank while being hashed ends the
// hashing at the short read.
std::optional<U128> content_key(vfsys::Stream stream, uint64_t flags) {
    if (!stream->ok) return std::nullopt;
    std::optional<uint64_t> size = vfsys::stream_size(stream);
    if (!size) return std::nullopt;
    XXH3_state_t* state = XXH3_createState();
    if (state == nullptr) return std::nullopt;
    XXH3_128bits_reset(state);
    std::vector<uint8_t> buffer(KEY_CHUNK);
    for (uint64_t offset = 0; offset < *size;) {
        uint64_t count = vfsys::stream_read_at(stream, buffer.data(), std::min(KEY_CHUNK, *size - offset), offset);
        if (count == 0) break;
        XXH3_128bits_update(state, buffer.data(), count);
        offset += count;
    }
    uint8_t flag_bytes[8];
    for (int i = 0; i < 8; ++i) flag_bytes[i] = uint8_t(flags >> (8 * i));
    XXH3_128bits_update(state, flag_bytes, 8);
    XXH128_hash_t digest = XXH3_128bits_digest(state);
    XXH3_freeState(state);
    return U128{digest.low64, digest.high64};
}

// The caller holds ctx->asset_mutex.
void asset_release(Context* ctx, Asset* asset) {
    if (asset->references.add(-1) != 1) return;
    if (asset->free != nullptr) asset->free(ctx, asset->data);
    // A concurrent read of the same content may have replaced the entry.
    auto entry = ctx->assets.find(asset->hash);
    if (entry != ctx->assets.end() && entry->second == asset) ctx->assets.erase(entry);
    delete asset;
}

}  // namespace

Cache_Result cache_read(Context* ctx, Resource_Private* resource, const Reader& reader, vfsys::Stream stream) {
    std::optional<U128> key = content_key(stream, resource->flags);
    if (key) {
        taskpool::Lock_Guard guard(ctx->asset_mutex);
        auto entry = ctx->assets.find(*key);
        // Only a record of the same kind is shared: the same bytes named as another
        // format decode into another type.
        if (entry != ctx->assets.end() && entry->second->free == reader.free) {
            entry->second->references.add(1);
            return {entry->second, Status::COMPLETED};
        }
    }
    stream->position = 0;
    void* data = nullptr;
    if (!reader.read(ctx, stream, resource->flags, &data)) return {nullptr, Status::MALFORMED};

    auto* asset = new (std::nothrow) Asset;
    if (asset == nullptr) {
        if (reader.free != nullptr) reader.free(ctx, data);
        return {nullptr, Status::OUT_OF_MEMORY};
    }
    asset->references.store(1);
    asset->hash = key.value_or(U128{});
    asset->data = data;
    asset->free = reader.free;
    if (const auto* read = std::get_if<Read>(&resource->request)) asset->path = read->path;
    if (const auto* again = std::get_if<Read_Again>(&resource->request)) asset->path = again->result;
    if (key) {
        taskpool::Lock_Guard guard(ctx->asset_mutex);
        ctx->assets.insert_or_assign(*key, asset);
    }
    return {asset, Status::COMPLETED};
}

bool resource_dispose(Context* ctx, Resource_Private* resource) {
    if (resource->future->pinned.test_and_set()) return false;
    request_fini(resource->request);
    if (resource->free != nullptr) {
        resource->free(ctx, resource->data);
    } else if (resource->data != nullptr) {
        taskpool::Lock_Guard guard(ctx->asset_mutex);
        asset_release(ctx, static_cast<Asset*>(resource->data));
    }
    resource->future->pinned.clear();
    {
        taskpool::Lock_Guard guard(ctx->mutex);
        future_free(resource->future);
    }
    delete resource;
    return true;
}

void dispose_job(void* data, int64_t) {
    auto* ctx = static_cast<Context*>(data);
    bool remaining = false;
    bool released = false;
    {
        taskpool::Lock_Guard guard(ctx->dispose_mutex);
        size_t before = ctx->disposed.size();
        std::erase_if(ctx->disposed, [ctx](Resource_Private* r) { return resource_dispose(ctx, r); });
        remaining = !ctx->disposed.empty();
        released = ctx->disposed.size() != before;
    }
    if (remaining) {
        // Resources still in work: look again shortly rather than spin on a worker.
        if (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queue_job(ctx, dispose_job);
    }
    job_done(ctx);
}

void report_leaks(Context* ctx) {
    taskpool::Lock_Guard guard(ctx->asset_mutex);
    if (!ctx->assets.empty()) {
        std::printf("Leaked %d assets\n", int(ctx->assets.size()));
        for (const auto& [key, asset] : ctx->assets) {
            std::printf("  %016llx%016llx (has %d references) %s\n", (unsigned long long)key.high,
                        (unsigned long long)key.low, int(asset->references.load()), asset->path.c_str());
        }
        std::fflush(stdout);
    }
    ctx->assets = {};
}

}  // namespace assetry
