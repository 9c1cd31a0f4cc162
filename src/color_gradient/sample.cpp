/*
 * Samples a gradient at a position by finding the pair of keys around it and blending their
 * colours in the gradient's colour space. sample sorts a temporary copy of the keys unless the
 * caller passes them already sorted. fill_samples sorts once and reuses that copy for every
 * sample, and to_image_data turns one row of samples into a bitmap of identical rows. Positions at
 * or beyond the end keys return those keys' stored colours unconverted.
 */
#include <algorithm>
#include <cmath>

#include "color_gradient/color_gradient.h"
#include "color_gradient/color_spaces.h"

namespace color_gradient {

namespace {

double mix(double a, double b, double t) { return (1 - t) * a + t * b; }

RGBA mix_srgb(const RGBA& c0, const RGBA& c1, double t) {
    RGBA out;
    for (size_t i = 0; i < 4; ++i) out[i] = mix(c0[i], c1[i], t);
    return out;
}

RGBA mix_linear(const RGBA& c0, const RGBA& c1, double t) {
    RGBA out;
    // Alpha goes through the gamma curve as well, and nothing is clamped, so a channel of 2
    // blended with 2 returns 2.
    for (size_t i = 0; i < 4; ++i)
        out[i] = std::pow(mix(std::pow(c0[i], gamma), std::pow(c1[i], gamma), t), inverse_gamma);
    return out;
}

RGBA mix_hsv(const RGBA& c0, const RGBA& c1, double t) {
    const HSV a = rgb_to_hsv(c0), b = rgb_to_hsv(c1);
    // The shorter way round the hue circle, measured from the key with the smaller hue.
    const bool a_lower = a.hue <= b.hue;
    const double lo = a_lower ? a.hue : b.hue, hi = a_lower ? b.hue : a.hue;
    // t runs from c0 to c1, but the hue path runs from the lower hue, so the weight flips when c1
    // holds that hue.
    const double tau = a_lower ? t : 1 - t;
    const double d = hi - lo;
    // Red (0) to blue (2/3): d = 2/3 > 0.5, so hue = 1 + tau * (-1/3), giving 5/6 (magenta) at t =
    // 0.5; hsv_to_rgb reduces hues above 1.
    const double hue = d > 0.5 ? (lo + 1) + tau * (hi - lo - 1) : lo + tau * d;
    const auto rgb = hsv_to_rgb(hue, mix(a.saturation, b.saturation, t), mix(a.value, b.value, t));
    return {rgb[0], rgb[1], rgb[2], mix(c0[3], c1[3], t)};
}

RGBA mix_oklab(const RGBA& c0, const RGBA& c1, double t) {
    RGBA l0, l1;
    for (size_t i = 0; i < 4; ++i) {
        l0[i] = std::pow(c0[i], gamma);
        l1[i] = std::pow(c1[i], gamma);
    }
    const Lab a = linear_rgb_to_oklab(l0[0], l0[1], l0[2]);
    const Lab b = linear_rgb_to_oklab(l1[0], l1[1], l1[2]);
    const auto rgb = oklab_to_linear_rgb({mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)});
    // The blend in OKLab can land outside the RGB cube, so the colour channels are clamped before
    // the 1/gamma power; alpha never passes through OKLab.
    return {
        std::pow(std::clamp(rgb[0], 0.0, 1.0), inverse_gamma),
        std::pow(std::clamp(rgb[1], 0.0, 1.0), inverse_gamma),
        std::pow(std::clamp(rgb[2], 0.0, 1.0), inverse_gamma),
        std::pow(mix(l0[3], l1[3], t), inverse_gamma),
    };
}

RGBA sample_sorted(Color_Space space, std::span<const Key> keys, double x) {
    if (keys.empty()) return {x, x, x, 1};
    if (x <= keys.front().position) return keys.front().color;
    if (x >= keys.back().position) return keys.back().color;
    // Here x lies strictly between the end positions, so the first key past x has an earlier
    // neighbour at or before x.
    const auto next = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.position > x; });
    if (next == keys.end() || next == keys.begin()) return keys.back().color;  // x is NaN
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    // The denominator stays positive even with duplicate positions, since k0.position <= x <
    // k1.position. Example: with keys at 0.2 and 0.5, x = 0.35 gives t = 0.5.
    const double t = (x - k0.position) / (k1.position - k0.position);
    switch (space) {
    case Color_Space::sRGB: return mix_srgb(k0.color, k1.color, t);
    case Color_Space::RGB: return mix_linear(k0.color, k1.color, t);
    case Color_Space::HSV: return mix_hsv(k0.color, k1.color, t);
    // Steps: the left key's colour holds until the next key's position.
    case Color_Space::Constant: return k0.color;
    case Color_Space::OKLab: return mix_oklab(k0.color, k1.color, t);
    }
    // Reached only by a value outside the enumerators, and the result is transparent black.
    return {0, 0, 0, 0};
}

}  // namespace

RGBA sample(const Color_Gradient& gradient, double x, std::optional<std::span<const Key>> sorted_keys) {
    // An empty gradient is a grey ramp: x = 0.25 gives (0.25, 0.25, 0.25, 1).
    if (gradient.keys.empty()) return {x, x, x, 1};
    // Without sorted_keys, every call allocates and sorts a fresh temporary copy.
    const std::span<const Key> keys = sorted_keys ? *sorted_keys : get_keys_sorted(gradient);
    return sample_sorted(gradient.color_space, keys, x);
}

void fill_samples(const Color_Gradient& gradient, std::span<RGBA> out) {
    if (out.empty()) return;
    const std::span<const Key> keys = get_keys_sorted(gradient);
    // Five samples step by 0.25 from 0. With one sample the step is infinite, but only x = 0 is
    // used.
    const double step = 1.0 / double(out.size() - 1);
    double x = 0;
    for (RGBA& color : out) {
        color = sample(gradient, x, keys);
        x += step;  // added up, so the last sample may fall just short of 1
    }
}

Image_Data to_image_data(const Color_Gradient& gradient) {
    std::array<RGBA, image_width> row;
    fill_samples(gradient, row);
    Image_Data image{image_width, image_height, {}};
    image.pixels.resize(size_t(image_width) * image_height * 4);
    for (int32_t x = 0; x < image_width; ++x)
        for (size_t c = 0; c < 4; ++c) {
            // Out-of-range channels (and NaN) are cut to the byte range, never wrapped.
            const double v = row[size_t(x)][c] * 255;
            const uint8_t byte = v > 0 ? uint8_t(std::min(v, 255.0)) : 0;
            // Every row gets the same byte, so the image is one sampled row repeated image_height
            // times, at four bytes per pixel.
            for (int32_t y = 0; y < image_height; ++y) image.pixels[(size_t(y) * image_width + size_t(x)) * 4 + c] = byte;
        }
    return image;
}

}  // namespace color_gradient
