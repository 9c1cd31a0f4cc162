// The index of the HTTP cache: ".metadata" in the archive, version 1, little-endian:
// {version u32, count u32, count x {key 16 bytes, time i64, lifetime u32, flags u32}}.

#include "vfsys/net_internal.h"

namespace vfsys {

namespace {

// A ".metadata" file with any other version is ignored, and the index is left unchanged.
constexpr uint32_t index_version = 1;

// The on-disk record, written and read as raw bytes: the 128-bit key as four 32-bit lanes, lowest
// first, followed by the 16-byte entry. The static_assert rules out padding.
struct Index_Record {
    uint32_t key_lanes[4];
    Net_Cache_Entry entry;
};
static_assert(sizeof(Index_Record) == 32);

}  // namespace

void net_cache_read(Net_Mount* net) {
    Stream s = stream_open_file_on(net->ctx, net->cache, ".metadata", {Stream_Flag::READ}, net_cache_policy);
    if (s == nullptr) return;
    std::optional<uint32_t> version = stream_read_value<uint32_t>(s);
    std::optional<uint32_t> count;
    if (version == index_version) count = stream_read_value<uint32_t>(s);
    if (count) {
        // Records are collected into a local map and moved in only when every record has been
        // read, so a short file leaves the index as it was. When a key appears twice, the later
        // record wins.
        decltype(net->index) loaded;
        bool whole = true;
        for (uint32_t i = 0; i < *count && whole; ++i) {
            std::optional<Index_Record> r = stream_read_value<Index_Record>(s);
            if (!r) {
                whole = false;
                break;
            }
            Net_Key key = 0;
            // Lane 3 holds the highest bits. This reverses the split done in net_cache_write.
            for (int lane = 3; lane >= 0; --lane) key = (key << 32) | r->key_lanes[lane];
            loaded[key] = r->entry;
        }
        if (whole) {
            taskpool::Lock_Guard held(net->index_mutex);
            net->index = std::move(loaded);
            // The index now matches the file, so nothing needs to be written back until the next
            // update.
            net->index_dirty = false;
        }
    }
    stream_close(s);
}

// The dirty flag is checked under the lock, and the lock is dropped while the stream opens. A
// clean index opens nothing.
void net_cache_write(Net_Mount* net) {
    {
        taskpool::Lock_Guard held(net->index_mutex);
        if (!net->index_dirty) return;
    }
    using F = Stream_Flag;
    Stream s = stream_open_file_on(net->ctx, net->cache, ".metadata", {F::WRITE, F::CREATE, F::REMOVE_ON_FAILURE},
                                   net_cache_policy);
    if (s == nullptr) return;
    {
        // The lock is held for the whole write, so no update can change the map while it is being
        // iterated.
        taskpool::Lock_Guard held(net->index_mutex);
        bool ok = stream_write_value(s, index_version) && stream_write_value(s, uint32_t(net->index.size()));
        for (auto it = net->index.begin(); ok && it != net->index.end(); ++it) {
            Index_Record r;
            for (int lane = 0; lane < 4; ++lane) r.key_lanes[lane] = uint32_t(it->first >> (32 * lane));
            r.entry = it->second;
            ok = stream_write_value(s, r);
        }
    }
    stream_close(s);
}

// Replaces any entry already stored for the key, and marks the index for the next net_cache_write.
void net_cache_update(Net_Mount* net, Net_Key key, const Net_Cache_Entry& entry) {
    taskpool::Lock_Guard held(net->index_mutex);
    net->index[key] = entry;
    net->index_dirty = true;
}

}  // namespace vfsys
