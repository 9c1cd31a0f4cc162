#pragma once
// What the size rules of the simulator's grids depend on; the simulation frame fills it
// from the setup records every frame.

#include <array>
#include <cstdint>

namespace fumorant_simulator {

struct Volume_Sizing {
    std::array<int32_t, 3> num_voxels = {128, 128, 128};  // the grid G
    int32_t upscaling = 0;                                // 0 off, 1 to 3: factor 2 to 4
    std::array<bool, 4> model_uploaded = {};              // per model slot
    bool loop_simulation = false;                         // looping mode Loop_Simulation
    bool static_blend = false;                            // blending mode Static_Blend
    bool projection_multilevel = false;                   // the projection has two levels or more

    bool operator==(const Volume_Sizing&) const = default;
};

}  // namespace fumorant_simulator
