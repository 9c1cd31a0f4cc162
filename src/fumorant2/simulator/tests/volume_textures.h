/*
 * Test helpers that allocate one texture chain per name from the shared table at a size the test
 * picks, and move a whole level-0 volume in and out as four floats per texel. The texel order is x
 * fastest, then y, then z. make must succeed for a name before handle, write or read are used on
 * it. delete_all releases every slot whose chain_length is positive.
 */
#pragma once
// Small volumes for the rendering passes' GL tests: chains made from the texture table at a
// test's own size, written and read back as RGBA floats.

#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/texture_table.h"

namespace fumorant_simulator::volume_textures {

using Texel = std::array<float, 4>;
using Field = std::vector<Texel>;

// Copies the table's spec so that only the size differs. On failure the context's slot keeps
// whatever it already held.
inline bool make(Context& ctx, Texture_Name name, std::array<uint32_t, 3> size) {
    Chain_Spec spec = texture_table[size_t(name)];
    spec.size = size;
    auto chain = make_texture_chain(spec);
    if (!chain) return false;
    ctx.textures[size_t(name)] = *chain;
    return true;
}

inline void delete_all(Context& ctx) {
    for (auto& chain : ctx.textures)
        if (chain.chain_length > 0) delete_texture_chain(chain);
}

inline size_t texel_count(const Context& ctx, Texture_Name name) {
    const auto s = ctx.textures[size_t(name)].size;
    // A zero height or depth counts as one, so a 16 x 0 x 0 chain holds 16 texels, the same rule
    // chain_data_size uses.
    return size_t(s[0]) * std::max(s[1], 1u) * std::max(s[2], 1u);
}

inline GLuint handle(const Context& ctx, Texture_Name name, int64_t offset) {
    return GLuint(chain_handle(ctx.textures[size_t(name)], offset));
}

// f must hold at least texel_count texels for this name, in x, then y, then z order.
inline void write(const Context& ctx, Texture_Name name, int64_t offset, const Field& f) {
    const auto s = ctx.textures[size_t(name)].size;
    glTextureSubImage3D(handle(ctx, name, offset), 0, 0, 0, 0, GLsizei(s[0]), GLsizei(s[1]), GLsizei(s[2]), GL_RGBA,
                        GL_FLOAT, f.data());
}

inline Field read(const Context& ctx, Texture_Name name, int64_t offset) {
    Field f(texel_count(ctx, name));
    // The byte limit given to GL is exactly the field's size, which texel_count sets.
    glGetTextureImage(handle(ctx, name, offset), 0, GL_RGBA, GL_FLOAT, GLsizei(f.size() * sizeof(Texel)), f.data());
    return f;
}

}  // namespace fumorant_simulator::volume_textures
