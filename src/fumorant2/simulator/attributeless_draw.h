#pragma once
// Draws whose vertices the shaders fetch from storage buffers by index.

#include <cstdint>

namespace fumorant_simulator {

// Draws `count` vertices from `first`, `instances` times, through an empty vertex array
// (the core profile draws through one); the caller's vertex array stays bound afterwards.
void draw_triangles_without_attributes(int32_t first, int32_t count, int32_t instances);

// One triangle strip per instance, with the counts of the indirect draw record in
// `indirect_buffer`.
void draw_strip_indirect_without_attributes(uint32_t indirect_buffer);

}  // namespace fumorant_simulator
