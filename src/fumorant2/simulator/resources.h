#pragma once
// Start-up and shutdown of the simulator's GPU resources.

#include <array>
#include <optional>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Turns the empty context into a working one, on the main thread with the GL context
// current: storage buffers, programs (reporting progress to `splash`), samplers, every
// texture chain at its start-up size, framebuffers. Chains left without textures are
// listed on standard output. False when a program does not build ("Shader compilation
// error") or a resource cannot be allocated: start-up must stop.
bool check_and_fix_textures(Context& ctx, Splash_Progress* splash);

// Releases everything check_and_fix_textures made and empties the context's tables.
void release_resources(Context& ctx);

// Lays the four model slots' transformed vertices out back to back (absent slots are
// nothing) and remakes the buffer, zeroed, when the size it needs changed. Gives the
// offsets in vertices, or nothing when the buffer could not be made (logged).
std::optional<Transformed_Vertices_Layout> resize_transformed_vertices_ssbo(
    Simulation_Context& sim, const std::array<std::optional<uint64_t>, 4>& vertex_counts);

// The sum of every chain's data_size, in MiB.
double texture_memory_mib(const Context& ctx);

}  // namespace fumorant_simulator
