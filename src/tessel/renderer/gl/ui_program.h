#pragma once
// The UI program: the two built-in GLSL texts of shaders/UI, compiled and linked.

#include <cstdint>

namespace tessel_renderer_gl {

// The linked program, or 0 after logging why (missing text, compile or link error).
uint32_t create_ui_program();

}  // namespace tessel_renderer_gl
