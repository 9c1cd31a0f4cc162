#pragma once
// The voxel-count line of a simulation resolution: each count raised to the GPU's block
// of 32, the upscaling factor, and the total.

#include <array>
#include <string>
#include <string_view>

#include "fumorant2/simulator/types_enums.h"
#include "tessel/context.h"

namespace fumorant2 {

std::string resolution_summary_text(const std::array<double, 3>& resolution,
                                    fumorant_simulator::Upscaler_Setting upscaling);

// A parameter row with the label and the text in the value column.
void resolution_summary_row(tessel::Context* ctx, std::string_view label, const std::array<double, 3>& resolution,
                            fumorant_simulator::Upscaler_Setting upscaling);

}  // namespace fumorant2
