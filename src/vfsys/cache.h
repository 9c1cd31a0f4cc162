#pragma once
// The page cache of a stream on the sys mount: a fixed number of fixed-size pages of the
// file kept in memory, filled on demand and written back when evicted, flushed or
// finished, so that codecs reading and writing a few bytes at a time reach the system
// in whole pages. Eviction is least-frequently-used (oldest first on a tie). A cache
// belongs to its stream and is used by one thread at a time.

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vfsys {

struct Stream_Private;

struct Cache_Policy {
    uint64_t page_size = 4096;
    uint64_t page_count = 256;
};

struct Cache_Page {
    uint32_t page = 0;   // index in the file: byte offset / page_size
    uint32_t slot = 0;   // its slot in Cache::data
    uint32_t uses = 0;   // hits since it was loaded
    uint32_t dirty = 0;  // changed since loaded or last written back
};

struct Cache_Free {
    void operator()(void* p) const { std::free(p); }
};

struct Cache {
    Stream_Private* stream = nullptr;
    uint64_t page_size = 0;
    uint64_t page_count = 0;
    uint64_t count = 0;                                // pages held, pages[0..count)
    std::unique_ptr<Cache_Page[], Cache_Free> pages;   // in load order, oldest first
    std::unique_ptr<uint8_t[], Cache_Free> data;       // page_count slots of page_size
    std::unique_ptr<uint64_t[], Cache_Free> slots;     // bit s set while slot s is used
    // How far the file on the medium is known to reach: its size at open, raised to the
    // end of every page written back. Nothing at or past it is read from the file.
    uint64_t extent = 0;
    // The stream's logical size; a written file is truncated to it at flush and close.
    uint64_t size = 0;
};

// Allocates the cache for a stream; count, extent and size start at 0. False when the
// policy is unusable (zero pages or page size) or memory runs out.
bool cache_init(Cache* cache, Stream_Private* stream, const Cache_Policy& policy);
// The page with this index, loaded (and something evicted) if needed; null when a
// victim cannot be written back or the page cannot be read.
Cache_Page* cache_page(Cache* cache, uint64_t index);
// Writes back and empties the cache, then truncates a written file to `size`.
bool cache_flush(Cache* cache);
// Writes back what is dirty, truncates a written file to `size`, frees the memory.
// False when something could not be written back or truncated.
bool cache_fini(Cache* cache);

// The cached branches of the stream's positional calls.
uint64_t cache_read_at(Cache* cache, void* data, uint64_t size, uint64_t offset);
uint64_t cache_write_at(Cache* cache, const void* data, uint64_t size, uint64_t offset);
// Drops the pages wholly past the new size. A file cut below what the medium holds is
// truncated on the medium at once, so that growing it again reads zeros, not the old
// bytes; false when that fails.
bool cache_truncate(Cache* cache, uint64_t size);

}  // namespace vfsys
