#include "expr_lang/random_draws.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "runtime/context.h"

namespace expr_lang {

namespace {

constexpr double two_pow_minus_53 = 1.0 / 9007199254740992.0;
constexpr uint64_t low_53_bits = (uint64_t(1) << 53) - 1;

// Marsaglia and Tsang's ziggurat: 128 layers of equal area under the normal density, the
// base layer ending in the tail that starts at r.
constexpr int layers = 128;
constexpr double tail_start = 3.442619855899;
constexpr double layer_area = 9.91256303526217e-3;
constexpr double scale = 2147483648.0;  // draws are signed 32-bit integers

struct Ziggurat {
    std::array<uint32_t, layers> k{};  // below k[i], a draw lies inside layer i's rectangle
    std::array<double, layers> w{};    // draw -> x
    std::array<double, layers> f{};    // density at each layer's edge
};

Ziggurat make_ziggurat() {
    Ziggurat z;
    double d = tail_start, t = tail_start;
    const double q = layer_area / std::exp(-0.5 * d * d);
    z.k[0] = uint32_t(d / q * scale);
    z.k[1] = 0;
    z.w[0] = q / scale;
    z.w[layers - 1] = d / scale;
    z.f[0] = 1.0;
    z.f[layers - 1] = std::exp(-0.5 * d * d);
    for (int i = layers - 2; i >= 1; --i) {
        d = std::sqrt(-2.0 * std::log(layer_area / d + std::exp(-0.5 * d * d)));
        z.k[i + 1] = uint32_t(d / t * scale);
        t = d;
        z.f[i] = std::exp(-0.5 * d * d);
        z.w[i] = d / scale;
    }
    return z;
}

const Ziggurat ziggurat = make_ziggurat();

// Uniform in (0, 1), safe to take the logarithm of.
double open_uniform() { return (double(runtime::random_u64() & low_53_bits) + 0.5) * two_pow_minus_53; }

}  // namespace

double uniform_random() { return double(runtime::random_u64() & low_53_bits) * two_pow_minus_53; }

double standard_normal() {
    for (;;) {
        const uint64_t bits = runtime::random_u64();
        const int32_t draw = int32_t(uint32_t(bits));
        const int layer = int(bits >> 32) & (layers - 1);
        const double x = draw * ziggurat.w[layer];
        if (uint64_t(std::abs(int64_t(draw))) < ziggurat.k[layer]) return x;
        if (layer == 0) {
            // The tail beyond r, by Marsaglia's exponential method.
            double tx, ty;
            do {
                tx = -std::log(open_uniform()) / tail_start;
                ty = -std::log(open_uniform());
            } while (ty + ty < tx * tx);
            return draw > 0 ? tail_start + tx : -tail_start - tx;
        }
        // The wedge between the rectangle and the density.
        const double f0 = ziggurat.f[layer], f1 = ziggurat.f[layer - 1];
        if (f0 + open_uniform() * (f1 - f0) < std::exp(-0.5 * x * x)) return x;
    }
}

}  // namespace expr_lang
