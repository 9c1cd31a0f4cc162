/*
 * Reproduces on the CPU, in double precision, the per-pixel post-processing arithmetic.
 * postprocess scales by exposure and runs the tone mapper picked by mode. It then applies
 * vibrance, contrast and brightness, saturation and an optional gamma, and hands alpha back
 * untouched. unmultiply_alpha optionally gamma-decompresses, raises alpha according to the
 * emissive mode, and divides the colour by the result. The small helpers are shared by the tone
 * mappers and the grading steps.
 */
#include "postprocess_reference.h"

#include <algorithm>
#include <cmath>

namespace fumorant_simulator::reference {

namespace {

using Rgb = std::array<double, 3>;

// Rec. 601 luma weights; used by vibrance, by saturation and by the mode 5 mapper.
double luma(const Rgb& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

template <typename F>
Rgb each(const Rgb& c, F f) {
    return {f(c[0]), f(c[1]), f(c[2])};
}

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Input is prescaled by 0.2. Derived constants: l0 = 0.6 × 0.24 = 0.144, S0 = S1 = 0.544, and C2 =
// 1 / 0.456 ≈ 2.193, so CP ≈ −2.193. The weights blend the toe T below m = 0.4, the linear L up to
// 0.544, and the shoulder S from there on.
Rgb uchimura(const Rgb& c) {
    const double P = 1, a = 1, m = 0.4, l = 0.24, cc = 1.33, b = 0;
    const double l0 = (P - m) * l / a, S0 = m + l0, S1 = m + a * l0, C2 = a * P / (P - S1), CP = -C2 / P;
    return each(c, [&](double v) {
        const double x = std::max(0.0, 0.2 * v);
        const double w0 = 1 - smoothstep(0, m, x);
        const double w2 = x >= m + l0 ? 1 : 0;
        const double w1 = 1 - w0 - w2;
        const double T = m * std::pow(x / m, cc) + b;
        const double S = P - (P - S1) * std::exp(CP * (x - S0));
        const double L = m + a * (x - m);
        return T * w0 + L * w1 + S * w2;
    });
}

// Input is prescaled by 0.1. B and C make x = 0.18 map to 0.267 and x = 8 map to 1, which is v =
// 1.8 and v = 80 before the prescale.
Rgb lottes(const Rgb& c) {
    const double a = 1.6, d = 0.977, hdr = 8.0, mid_in = 0.18, mid_out = 0.267;
    const double denominator = (std::pow(hdr, a * d) - std::pow(mid_in, a * d)) * mid_out;
    const double B = (-std::pow(mid_in, a) + std::pow(hdr, a) * mid_out) / denominator;
    const double C = (std::pow(hdr, a * d) * std::pow(mid_in, a) - std::pow(hdr, a) * std::pow(mid_in, a * d) * mid_out) /
                     denominator;
    return each(c, [&](double v) {
        const double x = std::max(0.0, 0.1 * v);
        return std::pow(x, a) / (std::pow(x, a * d) * B + C);
    });
}

// Row i of m is dotted with v, so m is read row-major.
Rgb times(const double (&m)[3][3], const Rgb& v) {
    Rgb r{};
    for (int i = 0; i < 3; ++i) r[size_t(i)] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Input is prescaled by 0.2, moved into the fit space, passed through the rational curve, and
// moved back out. Nothing is clamped.
Rgb aces_fitted(const Rgb& c) {
    const double in[3][3] = {{0.59719, 0.35458, 0.04823}, {0.07600, 0.90834, 0.01566}, {0.02840, 0.13383, 0.83777}};
    const double out[3][3] = {{1.60475, -0.53108, -0.07367}, {-0.10208, 1.10813, -0.00605}, {-0.00327, -0.07276, 1.07602}};
    Rgb v = times(in, each(c, [](double x) { return 0.2 * x; }));
    v = each(v, [](double x) { return (x * (x + 0.0245786) - 0.000090537) / (x * (0.983729 * x + 0.4329510) + 0.238081); });
    return times(out, v);
}

// The main pass stores the incoming alpha, so what the linear operator does to alpha
// does not show.
Rgb tonemap(const Rgb& c, int32_t mode) {
    // Each mapper applies its own prescale (0.1, 0.4, 0.2 or 0.075). Only modes 0 and 1 clamp to
    // 0..1. Any mode outside 0–9 returns the colour unchanged.
    switch (mode) {
        case 0:
            return each(c, [](double v) { return std::clamp(0.1 * v, 0.0, 1.0); });
        case 1:
            return each(c, [](double v) {
                const double x = std::max(0.001, 0.1 * v);
                return std::clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
            });
        case 2:
            return each(c, [](double v) {
                const double x = std::max(0.001, 0.4 * v);
                return (x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.50) + 0.06) - 0.02 / 0.30;
            });
        case 3:
            return each(c, [](double v) {
                const double x = std::max(0.001, 0.2 * v);
                return x / std::max(0.01, 1 + x);
            });
        case 4:
            return each(c, [](double v) {
                const double x = std::max(0.001, 0.2 * v);
                return x * (1 + x / 16) / std::max(0.01, 1 + x);
            });
        case 5: {
            // For a grey of 1: l = 1 and t = 0.5, which gives 1/2 × 0.5 + 0.25 = 0.5.
            const Rgb x = each(c, [](double v) { return 0.2 * v; });
            const double l = luma(x);
            return each(x, [&](double v) {
                const double t = v / (1 + v);
                return v / (1 + l) * (1 - t) + t * t;
            });
        }
        case 6: {
            auto f = [](double v) {
                const double u = 1.425 * v + 0.05;
                return (v * u + 0.004) / (v * (u + 0.55) + 0.0491) - 0.0821;
            };
            // Dividing by f(1) sends 0.075 × v = 1, that is v ≈ 13.3, to 1.
            const double white = f(1.0);
            return each(c, [&](double v) { return f(2.5 * 0.03 * v) / white; });
        }
        case 7: return uchimura(c);
        case 8: return lottes(c);
        case 9: return aces_fitted(c);
        default: return c;
    }
}

}  // namespace

Rgba postprocess(Rgba col, const Uniforms_Postprocess& u) {

    Rgb c = {col[0] * double(u.exposure), col[1] * double(u.exposure), col[2] * double(u.exposure)};
    c = tonemap(c, u.hdr_tonemapping_mode);
    const double vibrance = u.color_vibrance;
    // The spread of the channels acts as saturation. Positive vibrance multiplies the distance
    // from luma by 1 + vib × (1 − sat); for example vib 0.6 and sat 0.2 give 1.48. The result is
    // clamped to 0..1 before contrast.
    const double sat = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
    const double sign = vibrance > 0 ? 1 : vibrance < 0 ? -1 : 0;
    const double l = luma(c);
    c = each(c, [&](double v) { return std::clamp(l + (v - l) * (1 + vibrance * (1 - sign * sat)), 0.0, 1.0); });
    // Contrast pivots on 0.5, then brightness is added, with no clamp.
    c = each(c, [&](double v) { return (v - 0.5) * (1 + u.contrast) + 0.5 + u.brightness; });
    const double g = luma(c);
    // Saturation works about the luma of the contrasted colour, and is floored at 0 so the gamma
    // pow never sees a negative.
    c = each(c, [&](double v) { return std::max(0.0, g + (v - g) * (u.saturation + 1)); });
    if (u.real_gamma > 0) c = each(c, [&](double v) { return std::pow(v, 1.0 / u.real_gamma); });
    return {float(c[0]), float(c[1]), float(c[2]), col[3]};
}

Rgba unmultiply_alpha(Rgba col, bool gamma_decompress, Emissive_Alpha_Mode mode) {
    // The exponent 2.2 applies to rgb only; alpha is not gamma-decompressed.
    if (gamma_decompress)
        for (int i = 0; i < 3; ++i) col[size_t(i)] = std::pow(col[size_t(i)], 2.2f);
    // Alpha only ever rises, either to the brightest channel or to the Rec. 709 luminance. For
    // example (0.4, 0.2, 0.1, 0.2) with Black_To_Alpha becomes (1, 0.5, 0.25, 0.4).
    if (mode == Emissive_Alpha_Mode::Black_To_Alpha) col[3] = std::max({col[3], col[0], col[1], col[2]});
    if (mode == Emissive_Alpha_Mode::Luminance)
        col[3] = std::max(col[3], 0.2126f * col[0] + 0.7152f * col[1] + 0.0722f * col[2]);
    // An alpha of zero or below gives black rather than a division by zero.
    for (int i = 0; i < 3; ++i) col[size_t(i)] = col[3] > 0 ? col[size_t(i)] / col[3] : 0.0f;
    return col;
}

}  // namespace fumorant_simulator::reference
