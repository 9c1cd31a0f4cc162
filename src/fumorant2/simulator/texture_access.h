/*
 * Name-keyed access to the context's texture chains. chain and size_of index ctx.textures by the
 * enum's numeric value, and the declared functions wrap the chain operations with that same
 * lookup. Each name passed must therefore map to a valid index in the table.
 */
#pragma once
// The chain operations by Texture_Name, on the context's table.

#include <array>
#include <cstdint>
#include <source_location>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Returns a reference into the table, so any change made through it stays in the context.
inline Texture_Swap_Chain& chain(Context& ctx, Texture_Name name) { return ctx.textures[size_t(name)]; }
inline const Texture_Swap_Chain& chain(const Context& ctx, Texture_Name name) { return ctx.textures[size_t(name)]; }
// Returned by value; it reflects the size after the last resize.
inline std::array<uint32_t, 3> size_of(const Context& ctx, Texture_Name name) { return chain(ctx, name).size; }

// Nothing for Invalid.
void texture_bind_texture(Context& ctx, Texture_Name name, uint32_t unit, int64_t offset);
void texture_bind_image(Context& ctx, Texture_Name name, uint32_t unit, int64_t offset);
// The whole extent of the source.
void texture_chain_copy3D(Context& ctx, Texture_Name source, int64_t source_offset, Texture_Name destination,
                          int64_t destination_offset);
// The default argument records the call site, which the resize writes into its debug log.
Size_Change texture_change_size(Context& ctx, Texture_Name name, uint32_t w, uint32_t h, uint32_t d,
                                const std::source_location& caller = std::source_location::current());

}  // namespace fumorant_simulator
