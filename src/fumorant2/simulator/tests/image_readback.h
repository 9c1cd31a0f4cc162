/*
 * Reads a chain's image back as rows of RGBA floats, clears one to a single value, and picks a
 * texel by x and y from a read image whose width comes from the same chain.
 */
#pragma once
// Reading and filling the 2D images of the render tests, RGBA floats in rows.

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "fumorant2/simulator/texture_chain.h"

namespace fumorant_simulator {

using Rgba = std::array<float, 4>;

inline std::vector<Rgba> read_image(const Texture_Swap_Chain& chain, int64_t offset) {
    std::vector<Rgba> texels(size_t(chain.size[0]) * chain.size[1]);
    // glFinish lets queued GL work end before the read. The buffer holds width*height texels of 16
    // bytes each.
    glFinish();
    glGetTextureImage(GLuint(chain_handle(chain, offset)), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * sizeof(Rgba)),
                      texels.data());
    return texels;
}

inline void fill_image(const Texture_Swap_Chain& chain, int64_t offset, Rgba value) {
    glClearTexImage(GLuint(chain_handle(chain, offset)), 0, GL_RGBA, GL_FLOAT, value.data());
}

inline Rgba texel_at(const Texture_Swap_Chain& chain, const std::vector<Rgba>& image, uint32_t x, uint32_t y) {
    // Row-major: texel (x, y) sits at y*width+x, with no bounds check.
    return image[size_t(y) * chain.size[0] + x];
}

}  // namespace fumorant_simulator
