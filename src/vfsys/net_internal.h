#pragma once
// The state of a "net" mount, shared by its operations and its index.

#include <unordered_map>

#include "http/http.h"
#include "vfsys/net_mount.h"
#include "vfsys/stream.h"

namespace vfsys {

struct Net_Key_Hash {
    size_t operator()(Net_Key k) const { return std::hash<uint64_t>()(uint64_t(k) ^ uint64_t(k >> 64)); }
};

struct Net_Mount {
    Context* ctx = nullptr;
    http::Context client;
    taskpool::Mutex index_mutex;  // guards index
    std::unordered_map<Net_Key, Net_Cache_Entry, Net_Key_Hash> index;
    // The archive keeps every replaced copy of an entry, so the index is written back
    // only when it differs from what ".metadata" holds.
    bool index_dirty = true;
    Mount cache = nullptr;  // the archive, or null: then nothing is cached
};

inline constexpr Cache_Policy net_cache_policy{4096, 256};

// Loads ".metadata" into the index; a missing, foreign or short file leaves it empty.
void net_cache_read(Net_Mount* net);
// Writes a changed index to ".metadata"; a failed write removes the partial file.
void net_cache_write(Net_Mount* net);
void net_cache_update(Net_Mount* net, Net_Key key, const Net_Cache_Entry& entry);

}  // namespace vfsys
