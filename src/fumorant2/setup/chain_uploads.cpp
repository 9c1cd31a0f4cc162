/*
 * Writes setup data into the simulator's chain textures and folds the same bytes into the setup
 * hash. The hash is updated even when no texture exists, so it does not depend on the GPU
 * resources.
 */
#include "fumorant2/setup/chain_uploads.h"

#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/simulator/texture_chain.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

bool chain_allocated(const fs::Context& sim, fs::Texture_Name name) {
    return sim.textures[size_t(name)].current_handle != 0;
}

void upload_and_hash(fs::Context& sim, fs::Texture_Name name, uint32_t row, std::array<uint32_t, 3> extent,
                     std::span<const std::byte> bytes) {
    if (chain_allocated(sim, name))
        fs::texture_chain_update_data(sim.textures[size_t(name)], row, extent[0], extent[1], extent[2], bytes);
    sim.hashes[0] = fnv1_bytes(sim.hashes[0], bytes);
}

}  // namespace fumorant2
