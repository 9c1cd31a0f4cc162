#pragma once
// Texture swap chains: one logical texture backed by one to seven GL textures of the same
// target, format and size, one of them current. A ping-pong pass reads offset 0, writes
// offset 1 and rotates the chain; offset k is the texture at (current index + k) mod N.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <source_location>
#include <span>

#include "fumorant2/simulator/program_table.h"
#include "fumorant2/simulator/texture_name.h"
#include "fumorant2/simulator/texture_types.h"

namespace fumorant_simulator {

inline constexpr int max_chain_length = 7;

struct Texture_Swap_Chain {
    Texture_Name name = Texture_Name::Invalid;
    Texture_Target target = Texture_Target::Texture_1D;
    Internal_Texture_Format internal = Internal_Texture_Format::Invalid;
    Texture_Format format = Texture_Format::Invalid;
    Texture_Type type = Texture_Type::Unsigned_Byte;
    std::array<uint32_t, 3> size = {};  // w, h, d; dimensions the target lacks are 0
    int64_t data_size = 0;              // bytes of GPU memory of the whole chain
    Handle current_handle = 0;          // 0: the chain holds no textures
    int64_t current_index = 0;
    // The GL names: the chain's own (chain_length of them), or, for chains that other
    // subsystems build around textures they own, `external_handles`.
    std::array<Handle, max_chain_length> handle_storage = {};
    int32_t chain_length = 0;  // 0: never made
    std::span<Handle> external_handles;
};

// Everything a chain is made from; the texture table holds one per name.
struct Chain_Spec {
    Texture_Name name = Texture_Name::Invalid;
    int32_t chain_length = 0;
    Internal_Texture_Format internal = Internal_Texture_Format::Invalid;
    bool linear = false;
    Texture_Addressing_Mode addressing = Texture_Addressing_Mode::Clamp;
    std::array<uint32_t, 3> size = {};
    bool array = false;
};

// The target that a size and the array flag call for: depth makes 3D (2D array with the
// flag), a height makes 2D (1D array with the flag), else 1D.
Texture_Target chain_target(std::array<uint32_t, 3> size, bool array);

// max(w,1) * max(h,1) * max(d,1) * bytes per texel * chain length.
int64_t chain_data_size(std::array<uint32_t, 3> size, Internal_Texture_Format internal, int32_t chain_length);

// Makes the GL textures; nothing on failure (logged), with every texture released.
std::optional<Texture_Swap_Chain> make_texture_chain(const Chain_Spec& spec);

// Releases the textures; size and current handle become 0. Nothing for an empty chain.
void delete_texture_chain(Texture_Swap_Chain& chain);

// The GL name at an offset from the current texture.
Handle chain_handle(const Texture_Swap_Chain& chain, int64_t offset);

void texture_chain_bind_texture(const Texture_Swap_Chain& chain, uint32_t unit, int64_t offset);
// Layered, read-write, level 0, in the chain's internal format.
void texture_chain_bind_image(const Texture_Swap_Chain& chain, uint32_t unit, int64_t offset);

// Exchanges storage entry 0 of a with storage entry `index` of b (a and b may be one
// chain); each current handle follows its own current index.
void swap_texture_chain_handles(Texture_Swap_Chain& a, Texture_Swap_Chain& b, int64_t index);
void rotate_texture_chain(Texture_Swap_Chain& chain);

// Every texel zero, whatever the format.
void texture_chain_clear(const Texture_Swap_Chain& chain, int64_t offset);
// Every byte `value`; for 8-bit unsigned-integer chains.
void texture_chain_clear_set_u8(const Texture_Swap_Chain& chain, int64_t offset, uint8_t value);

void texture_chain_copy3D(const Texture_Swap_Chain& source, int64_t source_offset,
                          const Texture_Swap_Chain& destination, int64_t destination_offset);

enum class Size_Change { Unchanged, Changed, Failed };

// Re-specifies every texture of the chain at the new size and clears it (the collision
// chains to 255, entirely open; the others to 0). When GL cannot allocate, the chain goes
// back to its old size, cleared, and the result is Failed.
Size_Change texture_chain_change_size(Texture_Swap_Chain& chain, uint32_t w, uint32_t h, uint32_t d,
                                      const std::source_location& caller = std::source_location::current());

// Uploads w x h x d texels into the current texture, starting at line `row` (the second
// coordinate). False, with nothing uploaded, when `pixels` holds fewer bytes than that.
bool texture_chain_update_data(const Texture_Swap_Chain& chain, uint32_t row, uint32_t w, uint32_t h, uint32_t d,
                               std::span<const std::byte> pixels);

}  // namespace fumorant_simulator
