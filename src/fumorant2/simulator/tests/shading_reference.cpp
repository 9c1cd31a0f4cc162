/*
 * Evaluates the volume colour models on the CPU with plain float arithmetic. Scalar helpers shape
 * and remap the density, temperature and flame values. sample and mean read 256-texel ramp rows,
 * and fire_color and smoke_color choose a colour by the colouring source set in the uniforms.
 * combustion_color shapes its inputs, takes both base colours, lights smoke and fuel by shadow and
 * emission, and blends them by their shares of the total. colored_smoke_color lights a given
 * colour the same way. Results depend only on the uniforms, the ramps and the arguments.
 */
#include "shading_reference.h"

#include <algorithm>
#include <cmath>

namespace shading_reference {

namespace {

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float mixf(float a, float b, float t) { return a + (b - a) * t; }
// Hermite smoothstep on the clamped position of x between e0 and e1. For example, x halfway
// between the edges gives t = 0.5 and a result of 0.5.
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Returns 0 for a zero or negative base, so pow never sees a negative base, where a fractional
// exponent would give NaN.
float safe_pow(float x, float y) { return x > 0 ? std::pow(x, y) : 0.0f; }

Vec4 scale(Vec4 v, float s) { return {v[0] * s, v[1] * s, v[2] * s, v[3] * s}; }

// Linear filtering over 256 texels, clamped to the edge texels.
Vec4 sample(const std::array<Vec4, 256>& row, float u) {
    // Texel centres sit at (i + 0.5) / 256, so x counts texels from the first centre. For example,
    // u = 0.5/256 gives x = 0 and f = 0, which reads texel 0 exactly.
    const float x = u * 256.0f - 0.5f;
    const float f = x - std::floor(x);
    // Both indices clamp to 0..255 while f keeps its fraction. Below the first centre or above the
    // last, both ends read the same edge texel, so the blend returns that texel unchanged.
    const int i0 = std::clamp(int(std::floor(x)), 0, 255);
    const int i1 = std::clamp(int(std::floor(x)) + 1, 0, 255);
    Vec4 r;
    for (int c = 0; c < 4; ++c) r[c] = mixf(row[size_t(i0)][c], row[size_t(i1)][c], f);
    return r;
}

// Averages the ramp between a and b from a table of running sums: the difference of the sums at
// the two ends, divided by the span in texels. The span is held to at least one texel, so a == b
// still divides by a positive width. For example, a = b = 0.5 gives delta = 1/256, and the result
// is the sum's step across one texel.
Vec4 mean(const std::array<Vec4, 256>& sums, float a, float b) {
    const float lo = std::clamp(std::min(a, b), 0.5f / 256, 254.5f / 256);
    const float hi = std::clamp(std::max(a, b), 1.5f / 256, 255.5f / 256);
    const float delta = std::max(hi - lo, 1.0f / 256);
    const Vec4 top = sample(sums, lo + delta), bottom = sample(sums, lo);
    Vec4 r;
    for (int c = 0; c < 4; ++c) r[c] = (top[c] - bottom[c]) / (delta * 256);
    return r;
}

// Blends the density toward a smoothstep by translucency_sharpen. The smoothstep's upper edge is
// 0.28 at translucency_limit 0 and 0.03 at limit 1.
float shape_smoke(const Uniforms_Raymarch& u, float s) {
    return mixf(s, smooth(0.01f, 0.03f + 0.25f * (1 - u.translucency_limit), s), u.translucency_sharpen);
}
// The same shaping for flames, with an upper edge of 0.54 at limit 0 and 0.04 at limit 1.
float shape_flames(const Uniforms_Raymarch& u, float f) {
    return mixf(f, smooth(0.01f, 0.04f + 0.5f * (1 - u.translucency_limit), f), u.translucency_sharpen);
}

// Linear remap clamped at 0 below, and at 1 above when flames_remap_clamp is set, then raised to
// flames_remap_ramp.
float fire_remap(const Uniforms_Raymarch& u, float t) {
    float r = std::max(u.flames_remap_offset + u.flames_remap_scale * t, 0.0f);
    if (u.flames_remap_clamp) r = std::min(r, 1.0f);
    return safe_pow(r, u.flames_remap_ramp);
}

// Remaps temperature when smoke_remap_by_temp is set and density otherwise. The clamped value is
// inverted, so a = 0 gives 1 before the exponent.
float smoke_remap(const Uniforms_Raymarch& u, float d, float t) {
    const float a = u.smoke_remap_by_temp ? u.smoke_remap_offset_temp + u.smoke_remap_scale_temp * t
                                          : u.smoke_remap_offset + u.smoke_remap_scale * d;
    return safe_pow(1 - clamp01(a), u.smoke_remap_ramp);
}

}  // namespace

Vec3 blackbody(float temperature) {
    // The negated comparison is also true for NaN, so NaN temperatures give black as well as
    // non-positive ones.
    if (!(temperature > 0)) return {};
    const Vec3 f = {400, 600, 800};
    Vec3 r;
    for (int c = 0; c < 3; ++c)
        r[c] = (11.0f / 750000) * f[c] * f[c] * f[c] / (std::exp((330.0f / 7) * f[c] / temperature) - 1);
    return r;
}

Vec4 fire_color(const Uniforms_Raymarch& u, const Ramps& ramps, float prev_temperature, float temperature,
                float smoke, float flames, float ignore_translucency) {
    const float r = fire_remap(u, temperature);
    // Bit 1 of flags marks the fire ramp as present. Without it, source 0 falls back to blackbody
    // and source 2 leaves the colour zero.
    const bool ramp = ramps.flags & 2;
    Vec4 colour{};
    if (u.flames_coloring_source == 0) {
        // Source 0 scales the remapped value to r · 4500 · blackbody_scale. That value is the
        // blackbody temperature, or the ramp coordinate when a ramp exists.
        const float t = r * 4500 * u.blackbody_scale;
        if (ramp) {
            colour = sample(ramps.fire, t);
        } else {
            const Vec3 b = blackbody(t);
            colour = {b[0], b[1], b[2], 1};
        }
    } else if (u.flames_coloring_source == 1) {
        const Vec4 e = {u.flames_R_ramp, u.flames_G_ramp, u.flames_B_ramp, 1};
        for (int c = 0; c < 4; ++c)
            colour[c] = 5 * mixf(c == 3 ? 1.0f : 0.0f, u.flames_Ramp_color[size_t(c)], safe_pow(r, e[c]));
    } else if (u.flames_coloring_source == 2 && ramp) {
        colour = mean(ramps.fire_sum, r, fire_remap(u, prev_temperature));
    }
    // With ignore_translucency at 0, the factor is clamp01((translucency_min − temperature) ·
    // translucency_scale). At 1, the factor is the floor translucency_min · 0.0001.
    colour = scale(colour, mixf(clamp01((temperature - u.translucency_min) * -u.translucency_scale),
                                std::max(0.0f, u.translucency_min * 0.0001f), ignore_translucency));
    // The mask is the clamped smoke and flame amounts, each weighted by its masking uniform.
    return scale(colour, u.flames_masking_by_density * clamp01(smoke) + u.flames_masking_by_flames * clamp01(flames));
}

Vec4 smoke_color(const Uniforms_Raymarch& u, const Ramps& ramps, float prev_density, float density,
                 float prev_temperature, float temperature) {
    const float a = smoke_remap(u, density, temperature);
    // Source 0 is a flat colour and ignores the remap.
    if (u.smoke_coloring_source == 0) return u.color_dense_smoke;
    if (u.smoke_coloring_source == 1) {
        const Vec4 e = {u.smoke_R_ramp, u.smoke_G_ramp, u.smoke_B_ramp, 1};
        Vec4 r;
        for (int c = 0; c < 4; ++c)
            r[c] = mixf(u.color_dense_smoke[size_t(c)], u.color_thin_smoke[size_t(c)], safe_pow(a, e[c]));
        return r;
    }
    // Bit 0 of flags marks the smoke ramp. Source 2 averages it between the current and previous
    // remapped values.
    if (u.smoke_coloring_source == 2 && (ramps.flags & 1))
        return mean(ramps.smoke_sum, a, smoke_remap(u, prev_density, prev_temperature));
    // Unknown sources, and source 2 without a smoke ramp, give transparent black.
    return {};
}

Combustion_Result combustion_color(const Uniforms_Raymarch& u, const Ramps& ramps, float flames,
                                   float prev_temperature, float temperature, float fuel, float prev_smoke,
                                   float smoke, Vec3 shadow, Vec3 emission, Vec4 mask) {
    // Smoke is clamped before shaping; fuel and flames are shaped as given.
    smoke = shape_smoke(u, clamp01(smoke));
    fuel = shape_smoke(u, fuel);
    flames = shape_flames(u, flames);
    // lit is the larger of mask's first two channels, and mask[2] gates only the fire.
    const float lit = std::max(mask[0], mask[1]);
    // ignore_translucency is 0 here, so the temperature-based translucency always applies.
    const Vec4 fire_base = fire_color(u, ramps, prev_temperature, temperature, smoke, flames, 0);
    const Vec4 smoke_base = smoke_color(u, ramps, prev_smoke, smoke, prev_temperature, temperature);
    Vec3 smoke_colour, fuel_colour, smoke_free, fuel_free, fire;
    for (size_t c = 0; c < 3; ++c) {
        const float s = shadow[c] * lit;
        // The *_free colours below drop the emission term and keep only the shadowed light.
        smoke_colour[c] = (s + emission[c] * u.scattering_intensity) * smoke_base[c] * u.element_smoke_level;
        fuel_colour[c] = (s + emission[c] * u.scattering_intensity) * u.color_fuel[c] * u.element_fuel_level;
        smoke_free[c] = s * smoke_base[c] * u.element_smoke_level;
        fuel_free[c] = s * u.color_fuel[c] * u.element_fuel_level;
        fire[c] = fire_base[c] * u.element_flames_level * mask[2];
    }
    // The levels are applied again to the amounts after the colours were built with them, so each
    // level enters twice.
    smoke *= u.element_smoke_level;
    fuel *= u.element_fuel_level;
    // The floor keeps the shares finite when both amounts are zero. For example, smoke 0.3 and
    // fuel 0.1 give a1 = 0.75 and a2 = 0.25.
    const float total = std::max(0.0001f, smoke + fuel);
    const float a1 = smoke / total, a2 = fuel / total;
    const float luma = clamp01(0.299f * fire[0] + 0.587f * fire[1] + 0.144f * fire[2]);
    Combustion_Result r;
    for (size_t c = 0; c < 3; ++c) {
        r.colour[c] = smoke * smoke_colour[c] * smoke_base[3] * a1 + fuel * fuel_colour[c] * a2 +
                      fire[c] * (1 + 200 * luma * u.flames_alpha * fire_base[3]);
        r.emission_free[c] = smoke * smoke_free[c] * a1 * smoke_base[3] + fuel * fuel_free[c] * a2;
    }
    // Alpha sums the smoke and fuel coverage with the fire's clamped luma term, then clamps the
    // total to 1.
    r.colour[3] = clamp01(smoke * smoke_base[3] * a1 + fuel * a2 + clamp01(luma * u.flames_alpha * fire_base[3]));
    return r;
}

Vec4 colored_smoke_color(const Uniforms_Raymarch& u, Vec3 colour, float density, Vec3 shadow, Vec3 emission,
                         Vec4 mask) {
    const float lit = std::max(mask[0], mask[1]);
    Vec4 r;
    // The colour is lit like combustion smoke, but without the smoke level or alpha in the RGB.
    for (size_t c = 0; c < 3; ++c) r[c] = colour[c] * (shadow[c] * lit + emission[c] * u.scattering_intensity);
    r[3] = clamp01(shape_smoke(u, density) * u.element_smoke_level);
    return r;
}

}  // namespace shading_reference
