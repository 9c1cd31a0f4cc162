#pragma once
// Shader storage buffers: the small module every pass uses to create, resize, clear,
// bind, upload and read back its buffers. A buffer handle is a GL buffer name; 0 is none.
// Uploads never write past a buffer's end: a slice larger than the buffer is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fumorant_simulator {

// A new buffer of `size` bytes reading as zeros (size 0 allowed); nothing when GL could
// not allocate it (logged).
std::optional<uint32_t> create_ssbo(uint64_t size);
// A buffer of `size` bytes, persistently and coherently mapped for reading, zeroed.
struct Persistent_Buffer {
    uint32_t handle = 0;
    const void* mapped = nullptr;
};
std::optional<Persistent_Buffer> create_ssbo_persistent(uint64_t size);
// Discards the contents; the buffer reads as zeros at its new size. False on failure.
bool resize_ssbo(uint32_t handle, uint64_t size);
void clear_ssbo_whole(uint32_t handle);
// Sets every 32-bit word of the buffer to `word`.
void fill_ssbo_whole(uint32_t handle, uint32_t word);
// Zeroes the one 32-bit word at `offset`.
void clear_ssbo_range(uint32_t handle, uint64_t offset);
void delete_ssbo(uint32_t& handle);
void bind_ssbo_raw(uint32_t binding, uint32_t handle);
void bind_ssbo_range_raw(uint32_t binding, uint32_t handle, uint64_t offset, uint64_t size);
uint64_t ssbo_size(uint32_t handle);

// Binds the buffer and uploads the bytes at its start; false, with nothing written, when
// they do not fit.
bool update_ssbo_bytes(uint32_t handle, std::span<const std::byte> bytes, uint32_t binding);

template <typename Record>
bool update_ssbo_offset(uint32_t handle, std::span<const Record> records, uint32_t binding) {
    return update_ssbo_bytes(handle, std::as_bytes(records), binding);
}

// Reads back `destination.size()` bytes from `offset`; false when they lie beyond the end.
bool get_ssbo_data(uint32_t handle, uint64_t offset, std::span<std::byte> destination);

}  // namespace fumorant_simulator
