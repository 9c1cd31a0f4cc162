#pragma once
// GL tests of the renderer: the shared hidden context with debug output on, and reading
// a texture back as bytes.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/renderer/gl_objects.h"
#include "fumorant2/simulator/tests/gl_fixture.h"

namespace renderer {

using Renderer_Gl_Test = fumorant_simulator::Simulator_Gl_Test;

using Rgba8 = std::array<uint8_t, 4>;

// Row by row from the bottom, as GL stores them.
inline std::vector<Rgba8> read_rgba8(const Texture& texture) {
    std::vector<Rgba8> pixels(size_t(texture.width) * size_t(texture.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture.handle, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size() * 4), pixels.data());
    return pixels;
}

inline void fill(const Texture& texture, std::array<float, 4> color) {
    glClearTexImage(texture.handle, 0, GL_RGBA, GL_FLOAT, color.data());
}

}  // namespace renderer
