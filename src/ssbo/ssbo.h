#pragma once
// A shader storage buffer and the size of its data store, for the small buffers of the
// overlay geometry and of start-up.
//
//   ssbo::Ssbo vertices;
//   ssbo::init(&vertices);
//   ssbo::bind(vertices);
//   ssbo::resize(&vertices, bytes, data);
//   ... each frame: ssbo::bind_base(vertices, 0);

#include <cstdint>

namespace ssbo {

struct Ssbo {
    uint32_t handle = 0;  // the GL buffer name
    int64_t size = 0;     // bytes of the current data store; 0 until the first resize
};

// Generates the buffer name; no data store yet.
void init(Ssbo* buffer);
// Binds the buffer to the shader-storage target, as resize needs.
void bind(const Ssbo& buffer);
// Binds the buffer to an indexed shader-storage binding point.
void bind_base(const Ssbo& buffer, uint32_t binding);
// (Re)allocates the data store of the buffer bound to the shader-storage target, with the
// data when given. The same size without data keeps the store and its contents.
void resize(Ssbo* buffer, int64_t size, const void* data);

}  // namespace ssbo
