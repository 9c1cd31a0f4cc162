#pragma once
// Dispatching the volume ray-marcher over an image, in tiles of 256 x 256 pixels.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

struct Raymarch_Target {
    Texture_Name chain = Texture_Name::Invalid;
    int64_t background_offset = 0;  // bound at texture unit 8
    int64_t write_offset = 0;       // bound at image unit 0
    // The image width is shifted right by it: 1 for checkerboard rendering.
    uint32_t size_shift = 0;
};

struct Raymarch_Settings {
    float composite_background = 1;
    float invert_alpha = 0;
    std::array<float, 4> default_background = {};
    float sdf_alpha = 1;
    float show_volumetric = 1;
    bool show_masking = false;
    float volumetric_mask_rgb = 1;
    float volumetric_mask_a = 0;
    bool six_points_black_background = false;
    // False for a pass that only fills the volume's share of the translucency summary.
    bool enable_rendering = true;
    // The summary at one eighth of the resolution, after the full-resolution one.
    bool lowres_soit = false;
    // Volume and particles sorted together: the march writes the summary and is dimmed by
    // the particles' occlusion slices (summary-writing programs only).
    bool volume_and_particles = false;
};

// The program that marches this frame for `program`: with idle work skipped, a variant of
// the light-weight march built with this frame's sampling and shading settings fixed, so
// that the code of the settings not in use is left out of it; else `program` itself.
Program_Type raymarch_program_for_settings(const Context& ctx, Program_Type program, bool show_masking);

// Marches with the program raymarch_program_for_settings picks for `program`.
void do_raymarch_volume(Context& ctx, Program_Type program, std::array<float, 2> image_size,
                        std::array<float, 2> camera_pixel_offset, const Raymarch_Target& target,
                        const Raymarch_Settings& settings);

}  // namespace fumorant_simulator
