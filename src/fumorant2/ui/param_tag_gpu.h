#pragma once
// The inspector's rows that show the simulated volume and the GPU's noise: voxel
// histograms beside the remap ranges of Shading and Export: VDB, the Shading node's colour
// ramp previews, the live noise previews of noise shapes, volume modulations and noise
// forces, and Force: Vector Field's file row and statistics.

#include <cstdint>
#include <span>

#include "fumorant2/ui/param_tag.h"
#include "fumorant2/ui/shader_view.h"

namespace nodes {
struct Node_Volume_Modulation;
}

namespace fumorant2 {

// The rows by node type and tag, for the dispatch table.
std::span<const Node_Tag_Row> gpu_tag_rows();

// The noise programs' seed parameter: (seed as u32 × 1622647863 mod 2^32) >> 16.
double noise_preview_seed(double seed);

// The ten parameters of a volume modulation's preview `k` (program Noise_Viewer2).
Shader_View_Params volume_noise_preview_params(int64_t k, const nodes::Node_Volume_Modulation& modulation);

// "Noise preview": the live image of modulation `k`'s noise.
void volume_noise_preview_row(tessel::Context* ctx, fumorant_simulator::Context* simulator, int64_t k,
                              const nodes::Node_Volume_Modulation& modulation);

}  // namespace fumorant2
