#pragma once
// The asset registry: named format readers and writers, and every read and write of an
// asset file run as an asynchronous request on the job system.
//
//   Resource* r = read_file(ctx, "home://sky.hdr", 0, "", {4096, 256});
//   ... poll(r) != Status::PENDING ...  or  Image* image = (Image*)wait(r);
//   dispose(r);
//
// A format is a Reader and/or a Writer entry (tables of procedures with a name).
// Readers are probed in registration order; a request may name a format, which is
// chosen when no earlier reader's test accepts the bytes. Formats register with
// register_reader / register_writer; init registers the built-in ones listed in
// format_table.cpp.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "taskpool/sync.h"
#include "taskpool/taskpool.h"
#include "vfsys/stream.h"

namespace assetry {

struct Context;

enum class Status : int64_t {
    PENDING = 0,        // queued, running or waiting for its stream
    NOT_FOUND = 1,      // never produced; a missing file is UNSUPPORTED
    UNSUPPORTED = 2,    // no usable request, path, stream, reader or writer
    MALFORMED = 3,      // the reader or writer reported failure
    COMPLETED = 4,      // the read produced (or found) an asset, or the write succeeded
    OUT_OF_MEMORY = 5,  // the cache record of a freshly read asset could not be allocated
};

// ---- The format contract ---------------------------------------------------------------
// `data` is the format's own record (an Image for the raster formats, a Volume, a scene,
// a vector field ...).

// True when the stream's first bytes look like the format. Reads from the stream's
// position (0 when called) and may move it; never closes the stream.
using Test_Proc = bool (*)(Context* ctx, vfsys::Stream stream);
// Decodes the whole asset into *data. The stream's position is 0 or wherever the test
// left it, so readers start from offset 0 themselves. On failure nothing allocated
// survives and *data is nullptr.
using Read_Proc = bool (*)(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data);
// Releases a record made by the same format's read or clone; nullptr is accepted.
using Free_Proc = void (*)(Context* ctx, void* data);
// The writer's private copy of the caller's record, made at request time. Flag bit 0
// asks for a copy that shares bulk buffers with the caller's record. nullptr when it
// cannot.
using Clone_Proc = void* (*)(Context* ctx, void* data, uint64_t flags);
// Encodes the record into a stream opened for writing at position 0.
using Write_Proc = bool (*)(Context* ctx, vfsys::Stream dst, void* data, uint64_t flags);

// Any procedure slot may be empty. Names are compared byte for byte and must outlive
// the registry (all are literals).
struct Reader {
    std::string_view name;
    Test_Proc test = nullptr;
    Read_Proc read = nullptr;
    Free_Proc free = nullptr;
};

struct Writer {
    std::string_view name;
    Write_Proc write = nullptr;
    Clone_Proc clone = nullptr;
    Free_Proc free = nullptr;
};

// ---- Requests, futures, resources ------------------------------------------------------

struct Read {
    std::string path;
};
struct Read_Again {
    std::string result;  // the path being read
    vfsys::Stream stream = nullptr;  // kept open while it is not ready
    uint32_t attempts = 0;  // readiness checks so far, for the back-off
};
struct Write {
    std::string path;
};
// std::monostate is "no request".
using Request = std::variant<std::monostate, Read, Read_Again, Write>;

// Frees the owned path of whichever variant is present; never touches a Read_Again's
// stream.
void request_fini(Request& request);

struct Future_Pool;

struct Future {
    Future_Pool* pool = nullptr;
    taskpool::Mutex mutex;
    taskpool::Cond cond;
    taskpool::Atomic_Flag pinned;  // true while a job works on it or a release runs
    taskpool::Atomic<Status> status;
};

inline constexpr int64_t FUTURES_PER_POOL = 8192;

struct Future_Pool {
    Context* ctx = nullptr;
    Future futures[FUTURES_PER_POOL];  // never moved while waited on
    uint32_t occupied[FUTURES_PER_POOL / 32] = {};
    int64_t count = 0;
};

// The public handle of one request: owned by the caller until dispose.
struct Resource;

struct Resource_Private {
    Future* future = nullptr;  // first, so a Resource* is also a Future**
    Request request;
    uint64_t flags = 0;
    vfsys::Cache_Policy cache_policy{};
    std::string_view handler;  // not copied: callers pass literals
    void* data = nullptr;  // a finished read's Asset, or a pending write's clone
    Free_Proc free = nullptr;  // a write's clone release
};

// ---- The content-keyed cache -----------------------------------------------------------

struct U128 {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const U128&) const = default;
};

struct U128_Hash {
    size_t operator()(const U128& k) const { return k.low ^ (k.high * 0x9E3779B97F4A7C15ull); }
};

struct Asset {
    taskpool::Atomic<int64_t> references;
    U128 hash;
    void* data = nullptr;  // the record the reader produced
    Free_Proc free = nullptr;  // the producing reader's free
    std::string path;  // of the request that first read it (for the leak report)
};

// ---- The registry ----------------------------------------------------------------------

struct Context {
    taskpool::Context* taskpool_ctx = nullptr;
    vfsys::Context* vfsys_ctx = nullptr;
    taskpool::Mutex mutex;  // queue and future_pools
    std::vector<Resource_Private*> queue;  // oldest first
    std::vector<Future_Pool*> future_pools;
    taskpool::Mutex dispose_mutex;
    std::vector<Resource_Private*> disposed;
    taskpool::Mutex retry_mutex;
    std::vector<Resource_Private*> retry;
    taskpool::Mutex request_mutex;
    taskpool::Cond request_cond;  // signalled whenever request_count drops
    taskpool::Atomic<uint64_t> request_count;  // queued, running or waiting for readiness
    taskpool::Mutex asset_mutex;
    std::unordered_map<U128, Asset*, U128_Hash> assets;
    taskpool::Mutex rw_mutex;  // readers and writers
    std::vector<Reader> readers;  // registration order = probe order
    std::vector<Writer> writers;
    // The registry's own jobs queued or running (requests, retries, disposals); fini
    // waits for them, since each refers to the context. Guarded like request_count.
    taskpool::Atomic<int64_t> jobs;
};

// Registers the built-in formats. False (after finishing the registry) when a format
// name is registered twice.
bool init(Context* ctx, taskpool::Context* taskpool_ctx, vfsys::Context* vfsys_ctx);
// Waits for every counted request, releases pending disposals, prints the leak report.
void fini(Context* ctx);

// Append a format; false when one of that name is registered already.
bool register_reader(Context* ctx, const Reader& reader);
bool register_writer(Context* ctx, const Writer& writer);
bool register_reader_unlocked(Context* ctx, const Reader& reader);
// Inserts a reader right after the one named `earlier` (at the end when there is none),
// so that a format of a package built on this one takes its place in the probe order.
// False when one of its name is registered already.
bool register_reader_after(Context* ctx, const Reader& reader, std::string_view earlier);
bool register_writer_unlocked(Context* ctx, const Writer& writer);

// The request's path belongs to the registry from the call on. nullptr when no record
// or future can be had.
Resource* read_request(Context* ctx, Request request, uint64_t flags, std::string_view handler,
                       vfsys::Cache_Policy cache_policy);
// Clones `data` through the named writer at once; the caller may change or release its
// record after the call (except buffers a sharing clone, flag bit 0, refers to).
Resource* write_request(Context* ctx, Request request, std::string_view handler, void* data,
                        uint64_t flags, vfsys::Cache_Policy cache_policy);
Resource* read_file(Context* ctx, std::string_view path, uint64_t flags, std::string_view handler,
                    vfsys::Cache_Policy cache_policy);
Resource* write_file(Context* ctx, std::string_view path, std::string_view handler, void* data,
                     uint64_t flags, vfsys::Cache_Policy cache_policy);

// The request's status, read without a lock; anything but PENDING means finished. A
// request that could not be made (nullptr) is UNSUPPORTED.
Status poll(Resource* resource);
// Blocks until the request is finished. The record the reader produced for a completed
// read, nullptr otherwise (and always for writes). One waiter per resource.
void* wait(Resource* resource);
// Hands the resource back; it is released later on a worker. A request still queued
// is never handled. The caller must not touch the resource afterwards.
void dispose(Resource* resource);

}  // namespace assetry
