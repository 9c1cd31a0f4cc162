#pragma once
// The finishing filters of captured images: straight alpha without dark fringes
// (unmultiply, defringe, solidify, gamma compression), the alpha-only layer, and the
// border expansion of motion vectors. Each is one dispatch over `size` that reads a
// chain at one offset and writes it (or another handle of it) at another; the same offset
// for both filters in place, pixel by pixel.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

struct Image_Filter_Pass {
    Texture_Name chain = Texture_Name::Invalid;
    int64_t read_offset = 0;
    int64_t write_offset = 0;
    std::array<int32_t, 2> size = {};
};

// Premultiplied to straight alpha. `gamma_decompress` first linearises display gamma;
// the emissive mode may raise alpha to the colour's maximum or luminance before dividing.
void do_unmultiply_alpha(Context& ctx, const Image_Filter_Pass& pass, bool gamma_decompress,
                         Emissive_Alpha_Mode emissive_alpha_mode);
void do_defringe(Context& ctx, const Image_Filter_Pass& pass);
void do_solidify(Context& ctx, const Image_Filter_Pass& pass);
void do_gamma_compress(Context& ctx, const Image_Filter_Pass& pass);
// Pixels with practically no alpha take `color`; alpha stays.
void do_fill_background(Context& ctx, const Image_Filter_Pass& pass, std::array<float, 3> color);
// Grey of the alpha, or of one minus the alpha with `invert_alpha` 1, over alpha 1.
void do_alpha_only(Context& ctx, const Image_Filter_Pass& pass, float invert_alpha);
void do_expand_borders(Context& ctx, const Image_Filter_Pass& pass, float outer_blur_radius);
void do_expand_borders2(Context& ctx, const Image_Filter_Pass& pass, float inner_blur_radius);

}  // namespace fumorant_simulator
