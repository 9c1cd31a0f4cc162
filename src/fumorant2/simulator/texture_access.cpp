/*
 * Forwards each by-name texture operation to the chain stored for that name in the context's
 * table. Only the two bind calls return early on Invalid; copy and resize index the table with
 * whatever name they receive.
 */
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

void texture_bind_texture(Context& ctx, Texture_Name name, uint32_t unit, int64_t offset) {
    if (name == Texture_Name::Invalid) return;
    texture_chain_bind_texture(chain(ctx, name), unit, offset);
}

void texture_bind_image(Context& ctx, Texture_Name name, uint32_t unit, int64_t offset) {
    if (name == Texture_Name::Invalid) return;
    texture_chain_bind_image(chain(ctx, name), unit, offset);
}

void texture_chain_copy3D(Context& ctx, Texture_Name source, int64_t source_offset, Texture_Name destination,
                          int64_t destination_offset) {
    // Copies the source's full extent, so the destination must be at least that large.
    texture_chain_copy3D(chain(ctx, source), source_offset, chain(ctx, destination), destination_offset);
}

Size_Change texture_change_size(Context& ctx, Texture_Name name, uint32_t w, uint32_t h, uint32_t d,
                                const std::source_location& caller) {
    // caller comes from the header's default, so the resize log names the code that asked for the
    // change.
    return texture_chain_change_size(chain(ctx, name), w, h, d, caller);
}

}  // namespace fumorant_simulator
