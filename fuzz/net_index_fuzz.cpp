// The net mount's cache index (".metadata" in its archive, here on a mem mount). An
// index that loads must come back the same after it is written out and read again.

#include "support/check.h"
#include "support/fuzz_env.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/net_internal.h"

namespace {

vfsys::Mount cache_mount() {
    static vfsys::Mount mount = vfsys::mount(&fuzz::env().fs, "netcache", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                             &vfsys::mem_operations, {});
    return mount;
}

bool put_index(std::span<const uint8_t> bytes) {
    using F = vfsys::Stream_Flag;
    vfsys::Stream s = vfsys::stream_open_file_on(&fuzz::env().fs, cache_mount(), ".metadata", {F::WRITE, F::CREATE});
    if (s == nullptr) return false;
    bool written = vfsys::stream_write_all(s, bytes);
    return vfsys::stream_close(s) && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::check(cache_mount() != nullptr && put_index({data, size}));
    vfsys::Net_Mount net;
    net.ctx = &fuzz::env().fs;
    net.cache = cache_mount();
    vfsys::net_cache_read(&net);
    if (net.index_dirty) return 0;  // not loaded

    auto loaded = net.index;
    net.index_dirty = true;
    vfsys::net_cache_write(&net);
    net.index.clear();
    net.index_dirty = true;
    vfsys::net_cache_read(&net);
    fuzz::check(!net.index_dirty && net.index.size() == loaded.size());
    for (const auto& [key, entry] : loaded) {
        auto it = net.index.find(key);
        fuzz::check(it != net.index.end() && it->second.time == entry.time &&
                    it->second.lifetime == entry.lifetime && it->second.flags == entry.flags);
    }
    return 0;
}
