// The stream page cache.
//
// Small transfers go through pages; a transfer that covers whole pages the cache does
// not hold moves straight between the caller's buffer and the file, so that large
// sequential reads and writes cost what plain positional I/O costs. Either way the
// cache's rules hold: held pages are the truth for their bytes, nothing at or past
// `extent` is read from the medium, and the medium never reaches past `extent`.

#include <algorithm>
#include <bit>
#include <cstring>

#include "vfsys/stream.h"

namespace vfsys {

namespace {

constexpr uint64_t NO_PAGE = UINT64_MAX;

bool reads(const Cache* c) { return c->stream->flags.has(Stream_Flag::READ); }
bool writes(const Cache* c) { return c->stream->flags.has(Stream_Flag::WRITE); }

uint8_t* slot_data(Cache* c, uint32_t slot) { return c->data.get() + uint64_t(slot) * c->page_size; }

// Reads from the medium until `size` bytes or a read moves nothing.
uint64_t medium_read(Cache* c, uint8_t* data, uint64_t size, uint64_t offset) {
    Stream s = c->stream;
    Mount m = s->mount;
    uint64_t done = 0;
    while (done < size) {
        uint64_t n = m->operations->read_at(m, s->file, data + done, size - done, offset + done);
        if (n == 0) break;
        done += n;
    }
    m->statistics.rd_bytes.add(done);
    return done;
}

uint64_t medium_write(Cache* c, const uint8_t* data, uint64_t size, uint64_t offset) {
    Stream s = c->stream;
    Mount m = s->mount;
    uint64_t done = 0;
    while (done < size) {
        uint64_t n = m->operations->write_at(m, s->file, data + done, size - done, offset + done);
        if (n == 0) break;
        done += n;
    }
    m->statistics.wr_bytes.add(done);
    if (done > 0) c->extent = std::max(c->extent, offset + done);
    return done;
}

bool medium_truncate(Cache* c, uint64_t size) {
    Stream s = c->stream;
    Mount m = s->mount;
    return m->operations->truncate != nullptr && m->operations->truncate(m, s->file, size);
}

// A page that cannot be written back whole stays dirty, so nothing is lost.
bool write_back(Cache* c, Cache_Page& e) {
    if (!writes(c) || !e.dirty) return true;
    uint64_t done = medium_write(c, slot_data(c, e.slot), c->page_size, uint64_t(e.page) * c->page_size);
    if (done < c->page_size) return false;
    e.dirty = 0;
    return true;
}

void release_slot(Cache* c, uint32_t slot) { c->slots[slot / 64] &= ~(uint64_t(1) << (slot % 64)); }

void remove_entry(Cache* c, uint64_t i) {
    std::memmove(&c->pages[i], &c->pages[i + 1], (c->count - i - 1) * sizeof(Cache_Page));
    --c->count;
}

uint32_t take_lowest_free_slot(Cache* c) {
    for (uint64_t w = 0;; ++w) {
        if (~c->slots[w] == 0) continue;
        uint32_t bit = uint32_t(std::countr_zero(~c->slots[w]));
        c->slots[w] |= uint64_t(1) << bit;
        return uint32_t(w * 64 + bit);
    }
}

// The first held page at or after `page`, or NO_PAGE.
uint64_t next_held_page(const Cache* c, uint64_t page) {
    uint64_t next = NO_PAGE;
    for (uint64_t i = 0; i < c->count; ++i)
        if (c->pages[i].page >= page) next = std::min<uint64_t>(next, c->pages[i].page);
    return next;
}

// The bytes of the run of whole, unheld pages that starts at the page-aligned `pos`
// and ends before `end`.
uint64_t unheld_run(const Cache* c, uint64_t pos, uint64_t end) {
    uint64_t first = pos / c->page_size;
    uint64_t last = std::min(end / c->page_size, next_held_page(c, first));
    return last > first ? (last - first) * c->page_size : 0;
}

// Reads a run of unheld pages straight from the medium; returns the whole pages done.
uint64_t read_direct(Cache* c, uint8_t* data, uint64_t pos, uint64_t end) {
    uint64_t len = unheld_run(c, pos, end);
    if (len == 0) return 0;
    uint64_t stored = c->extent > pos ? std::min(len, c->extent - pos) : 0;
    uint64_t done = medium_read(c, data, stored, pos);
    if (done < stored) return done / c->page_size * c->page_size;
    std::memset(data + stored, 0, len - stored);
    return len;
}

uint64_t write_direct(Cache* c, const uint8_t* data, uint64_t pos, uint64_t end) {
    uint64_t len = unheld_run(c, pos, end);
    if (len == 0) return 0;
    return medium_write(c, data, len, pos) / c->page_size * c->page_size;
}

template <typename T>
T* alloc_zeroed(uint64_t count, uint64_t align) {
    uint64_t bytes = (count * sizeof(T) + align - 1) / align * align;
    void* p = std::aligned_alloc(align, bytes);
    if (p != nullptr) std::memset(p, 0, bytes);
    return static_cast<T*>(p);
}

}  // namespace

bool cache_init(Cache* cache, Stream_Private* stream, const Cache_Policy& policy) {
    const uint64_t ps = policy.page_size, pc = policy.page_count;
    if (ps == 0 || pc == 0 || pc > UINT32_MAX || ps > UINT64_MAX / pc) return false;
    cache->stream = stream;
    cache->page_size = ps;
    cache->page_count = pc;
    cache->count = cache->extent = cache->size = 0;
    cache->pages.reset(alloc_zeroed<Cache_Page>(pc, 64));
    cache->data.reset(alloc_zeroed<uint8_t>(pc * ps, std::has_single_bit(ps) ? std::max<uint64_t>(ps, 64) : 64));
    cache->slots.reset(alloc_zeroed<uint64_t>((pc + 63) / 64, 64));
    return cache->pages && cache->data && cache->slots;
}

Cache_Page* cache_page(Cache* c, uint64_t index) {
    // Newest first: sequential access finds its page at once.
    for (uint64_t i = c->count; i-- > 0;) {
        if (c->pages[i].page != index) continue;
        if (c->pages[i].uses != UINT32_MAX) ++c->pages[i].uses;
        return &c->pages[i];
    }
    if (index > UINT32_MAX) return nullptr;

    if (c->count == c->page_count) {
        // The fewest uses, then the oldest load: the lowest count first, then its first
        // holder (two short passes beat one that tracks both).
        uint32_t fewest = UINT32_MAX;
        for (uint64_t i = 0; i < c->count; ++i) fewest = std::min(fewest, c->pages[i].uses);
        uint64_t victim = 0;
        while (c->pages[victim].uses != fewest) ++victim;
        if (!write_back(c, c->pages[victim])) return nullptr;
        release_slot(c, c->pages[victim].slot);
        remove_entry(c, victim);
    }

    Cache_Page& e = c->pages[c->count];
    e = Cache_Page{uint32_t(index), take_lowest_free_slot(c), 0, 0};
    ++c->count;

    // What the medium does not hold (past its end, or a read that came short on the
    // last page) reads as zeros.
    const uint64_t start = index * c->page_size;
    uint8_t* slot = slot_data(c, e.slot);
    uint64_t done = 0;
    if (reads(c) && start < c->extent) {
        done = medium_read(c, slot, std::min(c->page_size, c->extent - start), start);
        if (done == 0) {
            release_slot(c, e.slot);
            --c->count;
            return nullptr;
        }
    }
    std::memset(slot + done, 0, c->page_size - done);
    return &e;
}

uint64_t cache_read_at(Cache* c, void* data, uint64_t size, uint64_t offset) {
    if (offset >= c->size) return 0;
    const uint64_t end = offset + std::min(size, c->size - offset);
    auto* out = static_cast<uint8_t*>(data);
    uint64_t pos = offset;
    while (pos < end) {
        const uint64_t within = pos % c->page_size;
        if (within == 0 && end - pos >= c->page_size && reads(c)) {
            if (uint64_t moved = read_direct(c, out + (pos - offset), pos, end)) {
                pos += moved;
                continue;
            }
        }
        Cache_Page* e = cache_page(c, pos / c->page_size);
        if (e == nullptr) break;
        uint64_t n = std::min(c->page_size - within, end - pos);
        std::memcpy(out + (pos - offset), slot_data(c, e->slot) + within, n);
        pos += n;
    }
    return pos - offset;
}

uint64_t cache_write_at(Cache* c, const void* data, uint64_t size, uint64_t offset) {
    if (size == 0) return 0;
    const uint64_t end = offset + size;
    auto* in = static_cast<const uint8_t*>(data);
    uint64_t pos = offset;
    while (pos < end) {
        const uint64_t within = pos % c->page_size;
        if (within == 0 && end - pos >= c->page_size && writes(c)) {
            if (uint64_t moved = write_direct(c, in + (pos - offset), pos, end)) {
                pos += moved;
                continue;
            }
        }
        Cache_Page* e = cache_page(c, pos / c->page_size);
        if (e == nullptr) break;
        e->dirty = 1;
        uint64_t n = std::min(c->page_size - within, end - pos);
        std::memcpy(slot_data(c, e->slot) + within, in + (pos - offset), n);
        pos += n;
    }
    c->size = std::max(c->size, pos);
    return pos - offset;
}

bool cache_truncate(Cache* c, uint64_t size) {
    uint64_t kept = 0;
    for (uint64_t i = 0; i < c->count; ++i) {
        Cache_Page e = c->pages[i];
        const uint64_t start = uint64_t(e.page) * c->page_size;
        if (start >= size) {
            release_slot(c, e.slot);
            continue;
        }
        if (size - start < c->page_size)
            std::memset(slot_data(c, e.slot) + (size - start), 0, c->page_size - (size - start));
        c->pages[kept++] = e;
    }
    c->count = kept;
    c->size = size;
    if (size >= c->extent) return true;
    c->extent = size;
    return !writes(c) || medium_truncate(c, size);
}

bool cache_flush(Cache* c) {
    bool ok = true;
    uint64_t kept = 0;
    for (uint64_t i = 0; i < c->count; ++i) {
        Cache_Page e = c->pages[i];
        if (write_back(c, e)) {
            release_slot(c, e.slot);
        } else {
            ok = false;
            c->pages[kept++] = e;
        }
    }
    c->count = kept;
    if (!writes(c)) return ok;
    if (!medium_truncate(c, c->size)) return false;
    c->extent = c->size;
    return ok;
}

bool cache_fini(Cache* c) {
    bool ok = true;
    for (uint64_t i = 0; i < c->count; ++i)
        if (!write_back(c, c->pages[i])) ok = false;
    if (writes(c) && !medium_truncate(c, c->size)) ok = false;
    c->count = 0;
    c->pages.reset();
    c->data.reset();
    c->slots.reset();
    return ok;
}

}  // namespace vfsys
