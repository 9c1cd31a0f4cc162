// The "net" mount's operations: open decides between the archive, a revalidation and
// a fetch; ready settles a revalidation; reads take the body from the fetch or the
// archive.

#include <time.h>

#include <algorithm>
#include <cstring>

#include "runtime/duration.h"
#include "vfsys/net_internal.h"
#include "vfsys/zip_mount.h"

namespace vfsys {

namespace {

// At most one of fetch and revalidate is pending at a time. net_ready turns a finished
// revalidation into either an opened cached stream or a new fetch.
struct Net_File {
    http::Future* fetch = nullptr;       // a plain GET
    http::Future* revalidate = nullptr;  // a GET with If-Modified-Since
    Stream cached = nullptr;             // the body in the archive
    bool stored = false;                 // the fetched body has been offered to the archive
    std::string path;                    // the URL
    Net_Key key = 0;
};

Net_Mount* net_of(Mount m) { return static_cast<Net_Mount*>(m->instance); }
Net_File* file_of(File f) { return static_cast<Net_File*>(f); }

int64_t unix_now() { return runtime::now_ns() / 1'000'000'000; }

// For example, key 0x1f gives "1f.url", which sits beside the body entry "1f".
std::string url_entry_name(Net_Key key) { return net_key_name(key) + ".url"; }

// The slot is chosen by the headers: empty headers make a plain GET, stored in fetch, and any
// headers make a revalidation, stored in revalidate.
void start_fetch(Net_Mount* net, Net_File* f, const http::Header_Map& headers = {}) {
    http::Request request;
    request.url = f->path;
    request.headers = headers;
    http::Future* future = http::request(&net->client, request);
    (headers.empty() ? f->fetch : f->revalidate) = future;
}

// The archived body of the file's key, opened read-only, and only when it was stored
// for this very URL: two URLs may share a key.
Stream open_cached(Net_Mount* net, const Net_File* f) {
    if (net->cache == nullptr) return nullptr;
    std::optional<std::vector<uint8_t>> url;
    if (Stream s = stream_open_file_on(net->ctx, net->cache, url_entry_name(f->key), {Stream_Flag::READ},
                                       net_cache_policy)) {
        url = stream_read_all(s);
        stream_close(s);
    }
    // A missing "<key>.url" entry or a different URL yields null, and net_open then falls back to
    // a plain fetch.
    if (!url || std::string_view(reinterpret_cast<const char*>(url->data()), url->size()) != f->path) return nullptr;
    return stream_open_file_on(net->ctx, net->cache, net_key_name(f->key), {Stream_Flag::READ}, net_cache_policy);
}

// Both the write and the close must succeed, so a failed close also counts as a failed store.
bool write_entry(Net_Mount* net, const std::string& name, std::string_view bytes) {
    using F = Stream_Flag;
    Stream s = stream_open_file_on(net->ctx, net->cache, name, {F::WRITE, F::CREATE, F::REMOVE_ON_FAILURE},
                                   net_cache_policy);
    if (s == nullptr) return false;
    bool ok = stream_write_all(s, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return stream_close(s) && ok;
}

http::Header_Map::const_iterator find_header(const http::Event_Response& r, const char* name) {
    return r.headers.find(name);
}

// An absent header is passed as an empty string, which gives lifetime 0 and no flags: stale from
// the moment it arrives.
Net_Cache_Entry entry_of(const http::Event_Response& r) {
    auto age = find_header(r, "age");
    auto control = find_header(r, "cache-control");
    return net_cache_entry_from_headers(age == r.headers.end() ? "" : std::string_view(age->second),
                                        control == r.headers.end() ? "" : std::string_view(control->second),
                                        unix_now());
}

// The body of a finished fetch, stored in the archive the first time it is asked for.
// Blocks until the fetch is done; null unless the answer was 200.
const std::string* fetched_body(Net_Mount* net, Net_File* f) {
    const http::Event_Response* r = std::get_if<http::Event_Response>(&http::future_wait(f->fetch));
    if (r == nullptr || r->code != 200) return nullptr;
    if (net->cache != nullptr && !f->stored) {
        // Marked before the attempt, so a store that fails is not retried on later reads. The
        // index gains the key only after both the URL entry and the body entry have been written.
        f->stored = true;
        Net_Cache_Entry entry = entry_of(*r);
        if (!(entry.flags & NO_STORE) && write_entry(net, url_entry_name(f->key), f->path) &&
            write_entry(net, net_key_name(f->key), r->data))
            net_cache_update(net, f->key, entry);
    }
    return &r->data;
}

// Never fails. The archive is first opened as an existing file, then created; if both attempts
// fail, cache stays null and nothing is cached.
std::optional<void*> net_init(Context* ctx, const Mount_Request& request) {
    auto* net = new Net_Mount;
    net->ctx = ctx;
    http::Options options;
    options.user_agent = "Mozilla/5.0";
    options.taskpool_ctx = ctx->taskpool_ctx;
    if (auto* ca_file = std::get_if<std::string>(&request.source)) options.ca_file = *ca_file;
    http::init(&net->client, options);
    using FF = File_Flag;
    net->cache = mount_zip(ctx, "net-cache", "home://net-cache.zip", {FF::READ, FF::WRITE});
    if (net->cache == nullptr) net->cache = mount_zip(ctx, "net-cache", "home://net-cache.zip", {FF::READ, FF::WRITE, FF::CREATE});
    if (net->cache != nullptr) net_cache_read(net);
    return net;
}

// The index is written while the archive is still mounted, since net_cache_write streams into it.
void net_fini(Context* ctx, void* instance) {
    auto* net = static_cast<Net_Mount*>(instance);
    http::fini(&net->client);
    if (net->cache != nullptr) {
        net_cache_write(net);
        unmount(ctx, net->cache);
    }
    delete net;
}

// Only read-only opens are accepted. Fresh without no-cache serves the archive. Fresh with
// no-cache, or stale with must-revalidate, sends a conditional GET. Anything else, including an
// unknown key or a fresh entry missing from the archive, gets a plain GET.
std::optional<File> net_open(Mount m, std::string_view path, File_Flags flags) {
    if (flags.has(File_Flag::WRITE) || flags.has(File_Flag::CREATE)) return std::nullopt;
    Net_Mount* net = net_of(m);
    auto* f = new Net_File;
    f->path = std::string(path);
    f->key = net_key(path);

    std::optional<Net_Cache_Entry> entry;
    {
        taskpool::Lock_Guard held(net->index_mutex);
        auto it = net->index.find(f->key);
        if (it != net->index.end()) entry = it->second;
    }
    if (entry) {
        // Strictly before the deadline: with time 1000 and lifetime 60, the entry is fresh at 1059
        // and stale at 1060. A lifetime of 0 is never fresh.
        bool fresh = unix_now() < entry->time + int64_t(entry->lifetime);
        if (fresh && !(entry->flags & NO_CACHE)) {
            f->cached = open_cached(net, f);
            if (f->cached != nullptr) return f;
        } else if (fresh || (entry->flags & MUST_REVALIDATE)) {
            start_fetch(net, f, {{"If-Modified-Since", http_date(entry->time)}});
            return f;
        }
    }
    start_fetch(net, f);
    return f;
}

bool net_close(Mount, File file) {
    Net_File* f = file_of(file);
    http::dispose(f->fetch);
    http::dispose(f->revalidate);
    stream_close(f->cached);
    // Any pending future and any cached stream are released before the file record is freed.
    delete f;
    return true;
}

bool net_ready(Mount m, File file) {
    Net_Mount* net = net_of(m);
    Net_File* f = file_of(file);
    // cached is set here only by a 304, so r is non-null whenever the index update runs. Any other
    // answer, or a 304 with no matching archive entry, discards the revalidation and starts a
    // plain GET.
    if (f->revalidate != nullptr && http::future_done(f->revalidate)) {
        const auto* r = std::get_if<http::Event_Response>(&http::future_wait(f->revalidate));
        if (r != nullptr && r->code == 304) f->cached = open_cached(net, f);
        if (f->cached != nullptr) net_cache_update(net, f->key, entry_of(*r));
        else start_fetch(net, f);
        http::dispose(f->revalidate);
        f->revalidate = nullptr;
    }
    // While a revalidation is still pending, fetch is null, so the file is not ready.
    return f->cached != nullptr || (f->fetch != nullptr && http::future_done(f->fetch));
}

// A revalidation still in flight has no body yet: nothing to read (readers poll ready).
std::optional<std::string_view> body_of(Mount m, Net_File* f) {
    if (f->fetch == nullptr) return std::nullopt;
    const std::string* body = fetched_body(net_of(m), f);
    if (body == nullptr) return std::nullopt;
    return std::string_view(*body);
}

uint64_t net_read_at(Mount m, File file, void* data, uint64_t size, uint64_t offset) {
    Net_File* f = file_of(file);
    if (size == 0) return 0;
    // Once a cached stream is open, it always wins over the fetched body.
    if (f->cached != nullptr) return stream_read_at(f->cached, data, size, offset);
    std::optional<std::string_view> body = body_of(m, f);
    if (!body || offset >= body->size()) return 0;
    // For example, a 25-byte body read at offset 20 with size 10 copies 5 bytes. An offset at or
    // past the end reads 0 bytes.
    uint64_t n = std::min<uint64_t>(size, body->size() - offset);
    memcpy(data, body->data() + offset, n);
    return n;
}

std::optional<uint64_t> net_stat(Mount m, File file) {
    Net_File* f = file_of(file);
    // The size comes from the same source that reads use. A body from a fetch waits for that fetch
    // to finish.
    if (f->cached != nullptr) return stream_size(f->cached);
    std::optional<std::string_view> body = body_of(m, f);
    if (!body) return std::nullopt;
    return body->size();
}

// The mount is read-only: writes move no bytes, changes report failure, and listings and queries
// have no answer.
uint64_t net_write_at(Mount, File, const void*, uint64_t, uint64_t) { return 0; }
bool net_truncate(Mount, File, uint64_t) { return false; }
bool net_flush(Mount, File) { return false; }
void net_reset(Mount, File) {}
bool net_remove(Mount, std::string_view) { return false; }
bool net_rename(Mount, std::string_view, std::string_view) { return false; }
std::optional<std::vector<Ent>> net_list(Mount, std::string_view) { return std::nullopt; }
bool net_mkdir(Mount, std::string_view) { return false; }
bool net_rmdir(Mount, std::string_view) { return false; }
std::optional<Ent_Kind> net_query(Mount, std::string_view) { return std::nullopt; }
// A net path is already its own absolute form and is returned unchanged.
std::optional<std::string> net_abspath(Mount, std::string_view path) { return std::string(path); }

}  // namespace

// Positional: the entries follow the field order of Mount_Operations, and the slot after net_open
// is left null.
const Mount_Operations net_operations = {
    "net",       net_init,     net_fini,     net_open,      nullptr,   net_close,  net_read_at,
    net_write_at, net_stat,    net_truncate, net_flush,     net_ready, net_reset,  net_remove,
    net_rename,  net_list,     net_mkdir,    net_rmdir,     net_query, net_abspath,
};

}  // namespace vfsys
