#pragma once
// The debug volume viewer's settings, one record shared by its window and the renderer:
// the window edits which simulator texture is shown, the slice, how values become colours
// and which voxel is probed; the renderer draws the slice into the output texture and
// reads the probed voxel back, one frame behind the settings. Nothing here is saved.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/texture_name.h"

namespace renderer {

inline constexpr size_t viewer_texture_count = fumorant_simulator::texture_name_count;

// An RGBA8 texture as large as the largest display, made at start-up.
struct Viewer_Output_Texture {
    uint32_t handle = 0;  // GL name
    int32_t width = 0, height = 0;
};

template <typename T>
using Per_Texture = std::array<T, viewer_texture_count>;

struct Volume_Viewer {
    Viewer_Output_Texture output_texture;
    std::array<int32_t, 2> display_size{};  // of the image as shown this frame
    int64_t slice_direction = 0;            // the axis across the slice: 0 X, 1 Y, 2 Z
    double slice_position = 0.5;            // along that axis, 0 to 1
    bool scale_to_fit = true;
    double display_scale = 100;  // percent, while not scaled to fit
    bool boundary = true;        // corner brackets around the image
    bool floating = true;        // the floating controls window
    fumorant_simulator::Texture_Name active_texture = fumorant_simulator::Texture_Name::Velocity;
    Per_Texture<int64_t> slice_width{}, slice_height{};  // of each texture for its direction
    std::array<int64_t, 3> probe_voxel = {-1, -1, -1};    // -1: none
    bool probe_pinned = false;
    Per_Texture<double> range_min{}, range_max{};
    Per_Texture<double> colour_scale{};
    std::array<Per_Texture<int64_t>, 3> swizzle{};  // source channel of red, green, blue: 0 R .. 3 A
    std::array<int64_t, 2> mouse_position{};
    std::array<double, 2> probe_uv{};  // over the image, 0 to 1, v downwards
    std::array<float, 4> readback{};   // the probed voxel, written by the renderer
    bool show_clipped = false;
    bool show_nan = true;
    bool show_inf = true;
    bool log_colors = false;
    std::array<double, 3> clipped_colour = {1, 1, 0};
    std::array<double, 3> nan_colour = {1, 0, 1};
    std::array<double, 3> inf_colour = {0, 1, 1};
};

// The start values, with the per-texture ranges, scales and swizzles.
Volume_Viewer volume_viewer_defaults();

// The largest w x h of the slice's aspect inside a texture of W x H, truncated, anchored
// at texel (0, 0).
std::array<int32_t, 2> fit_slice_aspect(std::array<int32_t, 2> slice_size, std::array<int32_t, 2> texture_size);

// The probed voxel clamped into a chain of that size; none while there is no probe.
bool clamp_probe_voxel(const std::array<int64_t, 3>& probe, const std::array<uint32_t, 3>& size,
                       std::array<int32_t, 3>* voxel);

}  // namespace renderer
