/*
 * Sets the volume viewer's starting display settings and does two pieces of geometry for it:
 * fitting a slice into the viewport texture and clamping a probe position to a voxel. The defaults
 * are indexed by Texture_Name's value. Every texture first gets an identity setup, and the table's
 * entries then override some of them.
 */
#include "fumorant2/renderer/volume_viewer.h"

#include <algorithm>

namespace renderer {

namespace {

using fumorant_simulator::Texture_Name;

struct Texture_Start {
    Texture_Name name;
    double min, max, scale;
    std::array<int64_t, 3> swizzle;
};

// RRR repeats channel 0 in all three output channels; RGB is the identity.
constexpr std::array<int64_t, 3> RGB = {0, 1, 2}, RRR = {0, 0, 0};

// Textures that are not listed keep the range 0 to 1, scale 1 and the identity swizzle set below.
constexpr Texture_Start texture_starts[] = {
    {Texture_Name::Pressure, -1, 1, 0.1, RRR},        {Texture_Name::Divergence, -1, 1, 1, RRR},
    {Texture_Name::Velocity, -1, 1, 1, RGB},          {Texture_Name::Collision0, 0.254, 0.255, 1000, RGB},
    {Texture_Name::Collision1, 0.254, 0.255, 1000, RGB}, {Texture_Name::Collision2, 0.254, 0.255, 1000, RGB},
    {Texture_Name::Collision3, 0.254, 0.255, 1000, RGB}, {Texture_Name::Collision4, 0.254, 0.255, 1000, RGB},
    {Texture_Name::Shadow, 0, 1, 3, RGB},
};

}  // namespace

Volume_Viewer volume_viewer_defaults() {
    Volume_Viewer v;
    v.range_min.fill(0);
    v.range_max.fill(1);
    v.colour_scale.fill(1);
    for (size_t c = 0; c < 3; ++c) v.swizzle[c].fill(int64_t(c));
    for (const Texture_Start& s : texture_starts) {
        const size_t t = size_t(s.name);
        v.range_min[t] = s.min;
        v.range_max[t] = s.max;
        v.colour_scale[t] = s.scale;
        // The swizzle is stored channel first, then texture: swizzle[c][t].
        for (size_t c = 0; c < 3; ++c) v.swizzle[c][t] = s.swizzle[c];
    }
    return v;
}

std::array<int32_t, 2> fit_slice_aspect(std::array<int32_t, 2> slice_size, std::array<int32_t, 2> texture_size) {
    // Heights below 1 are divided as 1, so a zero height never divides by zero. Example: a 200 x
    // 100 slice (r 2) in an 800 x 600 texture (aspect 1.33) fills the width, giving 800 x 400. A
    // 100 x 200 slice (r 0.5) fills the height, giving 300 x 600. Results are truncated toward
    // zero.
    const double r = double(slice_size[0]) / std::max(slice_size[1], 1);
    const double texture_aspect = double(texture_size[0]) / std::max(texture_size[1], 1);
    if (r > texture_aspect) return {texture_size[0], int32_t(texture_size[0] / r)};
    return {int32_t(r * texture_size[1]), texture_size[1]};
}

bool clamp_probe_voxel(const std::array<int64_t, 3>& probe, const std::array<uint32_t, 3>& size,
                       std::array<int32_t, 3>* voxel) {
    for (size_t a = 0; a < 3; ++a) {
        // A negative coordinate or an empty axis returns false, and the axes before it have
        // already been written. Otherwise each coordinate is capped at size - 1: probe {10, 3, 0}
        // with size {8, 8, 8} gives {7, 3, 0}.
        if (probe[a] < 0 || size[a] == 0) return false;
        (*voxel)[a] = int32_t(std::min<int64_t>(probe[a], int64_t(size[a]) - 1));
    }
    return true;
}

}  // namespace renderer
