/*
 * Builds the dim voxel-count line for a simulation resolution: padded_count pads each axis,
 * upscaling_factor turns the setting into a whole factor, and resolution_summary_text multiplies
 * them into the total that resolution_summary_row draws beside its label.
 */
#include "fumorant2/ui/resolution_summary.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "fumorant2/ui/param_rows.h"
#include "tessel/control_text.h"
#include "tessel/layout.h"

namespace fumorant2 {

namespace {

// Setting indices 0 to 3 give factors 1 to 4; any other index gives 0, which makes the total 0.
double upscaling_factor(fumorant_simulator::Upscaler_Setting upscaling) {
    const auto index = size_t(upscaling);
    return index < 4 ? double(index + 1) : 0.0;
}

// Drops the fraction, then rounds up to a multiple of 32 and never goes below 32: 100.7 gives 128,
// and 0 or a negative count gives 32.
double padded_count(double count) {
    const double whole = std::trunc(count);
    return std::max(std::ceil(whole / 32) * 32, 32.0);
}

}  // namespace

std::string resolution_summary_text(const std::array<double, 3>& resolution,
                                    fumorant_simulator::Upscaler_Setting upscaling) {
    const double x = padded_count(resolution[0]), y = padded_count(resolution[1]), z = padded_count(resolution[2]);
    const double f = upscaling_factor(upscaling);
    // The factor scales each axis, so it counts cubed: 100 x 64 x 20 at factor 2 becomes 128 x 64
    // x 32 x 8 = 2097152, shown as 2.10 million.
    const double total = x * y * z * f * f * f;
    if (f != 1)
        return fmt::format("{:.0f} x {:.0f} x {:.0f} with {:.0f}x upscaling = {:.0f} ({:.2f} million) voxels", x, y, z,
                           f, total, total / 1e6);
    return fmt::format("{:.0f} x {:.0f} x {:.0f} = {:.0f} ({:.2f} million) voxels", x, y, z, total, total / 1e6);
}

void resolution_summary_row(tessel::Context* ctx, std::string_view label, const std::array<double, 3>& resolution,
                            fumorant_simulator::Upscaler_Setting upscaling) {
    param_row_label(ctx, label);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), resolution_summary_text(resolution, upscaling),
                              ctx->style.color(tessel::Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
}

}  // namespace fumorant2
