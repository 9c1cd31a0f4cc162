/*
 * Implements the bump arena: alloc fills the current block, moves on to later blocks when a
 * request does not fit, and appends a new block when none is left. free_all rewinds to a single
 * kept block, the largest, so memory is reused rather than returned; blocks are never shrunk.
 */
#include "runtime/temp_arena.h"

#include <algorithm>

namespace runtime {

namespace {
constexpr size_t kMinBlockSize = 64 * 1024;

size_t align_up(size_t value, size_t align) { return (value + align - 1) & ~(align - 1); }
}  // namespace

void* Temp_Arena::alloc(size_t size, size_t align) {
    // A zero-size request takes one byte so each call returns a distinct address.
    if (size == 0) size = 1;
    while (block_ < blocks_.size()) {
        Block& b = blocks_[block_];
        uintptr_t base = reinterpret_cast<uintptr_t>(b.data.get());
        // Alignment is applied to the absolute address, not the offset; align_up's mask needs
        // align to be a power of two.
        size_t start = align_up(base + offset_, align) - base;
        if (start + size <= b.size) {
            offset_ = start + size;
            used_ += size;
            return b.data.get() + start;
        }
        // Space left at the end of a skipped block is not reused until free_all.
        ++block_;
        offset_ = 0;
    }
    Block b;
    // size + align leaves room for the worst alignment padding, so the recursive call below always
    // fits in the new block.
    b.size = std::max(kMinBlockSize, size + align);
    b.data = std::make_unique<std::byte[]>(b.size);
    blocks_.push_back(std::move(b));
    block_ = blocks_.size() - 1;
    offset_ = 0;
    return alloc(size, align);
}

std::string_view Temp_Arena::copy(std::string_view text) {
    char* p = static_cast<char*>(alloc(text.size() + 1, 1));
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    return {p, text.size()};
}

void Temp_Arena::free_all() {
    // Keep only the largest block so that the next frame of the same shape fits in one.
    if (blocks_.size() > 1) {
        auto largest = std::max_element(blocks_.begin(), blocks_.end(),
                                        [](const Block& a, const Block& b) { return a.size < b.size; });
        // Keeping the largest block means a request that needed it before fits again at offset 0
        // after the free.
        Block keep = std::move(*largest);
        blocks_.clear();
        blocks_.push_back(std::move(keep));
    }
    block_ = 0;
    offset_ = 0;
    used_ = 0;
}

}  // namespace runtime
