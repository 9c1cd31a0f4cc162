// The work of one request on a worker: open the stream, wait for it to be ready, choose
// the reader or writer, run it and publish the outcome.

#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "assetry/registry_internal.h"
#include "runtime/context.h"

namespace assetry {

namespace {

// A stream that is not ready (a download in progress) is polled again after a pause
// that doubles up to this, so a waiting request does not keep a worker spinning.
constexpr uint32_t RETRY_DELAY_MAX_MS = 16;

const std::string* request_path(const Request& request) {
    if (auto* r = std::get_if<Read>(&request)) return &r->path;
    if (auto* r = std::get_if<Read_Again>(&request)) return &r->result;
    if (auto* w = std::get_if<Write>(&request)) return &w->path;
    return nullptr;
}

std::optional<vfsys::Resolved_Path> resolve(Context* ctx, const std::string& path) {
    return vfsys::find_mount_for_path(ctx->vfsys_ctx, path);
}

vfsys::Stream open_on(Context* ctx, const vfsys::Resolved_Path& where, std::string_view path,
                      vfsys::Stream_Flags flags, const Resource_Private* resource) {
    return vfsys::stream_open_file_on(ctx->vfsys_ctx, where.mount, path, flags, resource->cache_policy);
}

void publish(Context* ctx, Resource_Private* resource, Status status, Asset* asset) {
    Future* future = resource->future;
    resource->data = asset;
    future->status.exchange(status);
    future->cond.signal();
    future->mutex.unlock();
    // Unpinned last: from here a disposal job may free the future and its pool.
    future->pinned.clear();
    request_count_drop(ctx);
}

// Hands a read whose stream is not ready to the retry list; the future's mutex is
// released first.
void defer(Context* ctx, Resource_Private* resource, vfsys::Stream stream) {
    if (auto* read = std::get_if<Read>(&resource->request)) {
        std::string path = std::move(read->path);
        resource->request = Read_Again{std::move(path), nullptr, 0};
    }
    auto& again = std::get<Read_Again>(resource->request);
    again.stream = stream;
    again.attempts += 1;
    resource->future->mutex.unlock();
    taskpool::Lock_Guard guard(ctx->retry_mutex);
    ctx->retry.push_back(resource);
    queue_job(ctx, retry_job);
}

Status choose_reader(Context* ctx, Resource_Private* resource, vfsys::Stream stream, Reader* chosen) {
    taskpool::Lock_Guard guard(ctx->rw_mutex);
    for (const Reader& reader : ctx->readers) {
        // A probe that ran past the end of a short file did not fail the stream: the
        // next reader must still see it, or small files could never be read.
        if (stream->failed) return Status::UNSUPPORTED;
        stream->ok = true;
        std::optional<uint64_t> size = vfsys::stream_size(stream);
        if (!size || (*size >> 63) != 0) return Status::UNSUPPORTED;
        stream->position = 0;
        if (reader.name == resource->handler || (reader.test != nullptr && reader.test(ctx, stream))) {
            *chosen = reader;
            return reader.read != nullptr ? Status::COMPLETED : Status::UNSUPPORTED;
        }
    }
    return Status::UNSUPPORTED;
}

bool find_writer(Context* ctx, std::string_view name, Writer* found) {
    taskpool::Lock_Guard guard(ctx->rw_mutex);
    for (const Writer& writer : ctx->writers) {
        if (writer.name != name) continue;
        *found = writer;
        return writer.write != nullptr;
    }
    return false;
}

bool mount_rename(vfsys::Mount mount, std::string_view from, std::string_view to) {
    taskpool::Lock_Guard guard(mount->lock);
    return mount->operations->rename(mount, from, to);
}

// Files on disk are written to a sibling that replaces the destination in one rename
// once everything is written, so a failed write leaves an existing file as it was.
// Other mounts (whose renames do not replace) are written in place, and a failed write
// removes the file.
Status handle_write(Context* ctx, Resource_Private* resource, const std::string& path) {
    Writer writer;
    if (resource->data == nullptr || !find_writer(ctx, resource->handler, &writer)) return Status::UNSUPPORTED;
    std::optional<vfsys::Resolved_Path> where = resolve(ctx, path);
    if (!where) return Status::UNSUPPORTED;
    bool staged = where->mount == ctx->vfsys_ctx->sys_mount;
    std::string target = where->path;
    if (staged) target += fmt::format(".pending-{:016x}", runtime::random_u64());
    vfsys::Stream stream = open_on(ctx, *where, target,
                                   {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE,
                                    vfsys::Stream_Flag::REMOVE_ON_FAILURE},
                                   resource);
    if (stream == nullptr) return Status::UNSUPPORTED;
    bool written = writer.write(ctx, stream, resource->data, resource->flags);
    if (!written) {
        // A writer may give up without a failed transfer; the file must go all the same.
        stream->ok = false;
        stream->failed = true;
    }
    bool closed = vfsys::stream_close(stream);  // false when cached bytes missed the disk
    if (!written) return Status::MALFORMED;
    if (!staged) return closed ? Status::COMPLETED : Status::MALFORMED;
    if (closed && mount_rename(where->mount, target, where->path)) return Status::COMPLETED;
    taskpool::Lock_Guard guard(where->mount->lock);
    where->mount->operations->remove(where->mount, target);
    return Status::MALFORMED;
}

}  // namespace

void handle_resource(Context* ctx, Resource_Private* resource) {
    resource->future->mutex.lock();
    const std::string* path = request_path(resource->request);
    if (path == nullptr) return publish(ctx, resource, Status::UNSUPPORTED, nullptr);

    if (std::holds_alternative<Write>(resource->request)) {
        Status status = handle_write(ctx, resource, *path);
        if (resource->free != nullptr) resource->free(ctx, resource->data);
        resource->free = nullptr;
        return publish(ctx, resource, status, nullptr);
    }

    vfsys::Stream stream = nullptr;
    if (auto* again = std::get_if<Read_Again>(&resource->request)) {
        stream = again->stream;
        again->stream = nullptr;
    } else if (std::optional<vfsys::Resolved_Path> where = resolve(ctx, *path)) {
        stream = open_on(ctx, *where, where->path, {vfsys::Stream_Flag::READ}, resource);
    }
    if (stream == nullptr) return publish(ctx, resource, Status::UNSUPPORTED, nullptr);
    if (!vfsys::stream_ready(stream)) return defer(ctx, resource, stream);

    Reader reader;
    Status status = choose_reader(ctx, resource, stream, &reader);
    Asset* asset = nullptr;
    if (status == Status::COMPLETED) {
        Cache_Result result = cache_read(ctx, resource, reader, stream);
        status = result.status;
        asset = result.asset;
    }
    vfsys::stream_close(stream);
    publish(ctx, resource, status, asset);
}

void retry_job(void* data, int64_t) {
    auto* ctx = static_cast<Context*>(data);
    Resource_Private* resource = nullptr;
    {
        taskpool::Lock_Guard guard(ctx->retry_mutex);
        if (!ctx->retry.empty()) {
            resource = ctx->retry.front();
            ctx->retry.erase(ctx->retry.begin());
        }
    }
    if (resource != nullptr) {
        auto& again = std::get<Read_Again>(resource->request);
        if (!vfsys::stream_ready(again.stream)) {
            uint32_t delay = std::min(1u << std::min(again.attempts - 1, 4u), RETRY_DELAY_MAX_MS);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        handle_resource(ctx, resource);
    }
    job_done(ctx);
}

}  // namespace assetry
