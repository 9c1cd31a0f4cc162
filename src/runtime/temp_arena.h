#pragma once
// A per-thread bump arena for memory that lives until the owner frees it all at once
// (a frame, a job). Blocks are kept between frees so that a steady frame allocates
// nothing from the heap.

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

class Temp_Arena {
public:
    Temp_Arena() = default;
    Temp_Arena(const Temp_Arena&) = delete;
    Temp_Arena& operator=(const Temp_Arena&) = delete;

    void* alloc(size_t size, size_t align = alignof(std::max_align_t));

    template <typename T>
    std::span<T> alloc_array(size_t count) {
        T* p = static_cast<T*>(alloc(sizeof(T) * count, alignof(T)));
        for (size_t i = 0; i < count; ++i) new (p + i) T();
        return {p, count};
    }

    // A copy of the text, zero-terminated, living until the next free_all.
    std::string_view copy(std::string_view text);

    // Releases everything allocated so far; keeps the first block for reuse.
    void free_all();

    // Bytes handed out since the last free_all.
    size_t used() const { return used_; }

private:
    struct Block {
        std::unique_ptr<std::byte[]> data;
        size_t size = 0;
    };
    std::vector<Block> blocks_;
    size_t block_ = 0;   // index of the block being filled
    size_t offset_ = 0;  // fill level of that block
    size_t used_ = 0;
};

}  // namespace runtime
