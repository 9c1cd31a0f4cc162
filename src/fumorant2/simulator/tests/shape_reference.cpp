/*
 * Evaluates shape lists and forces on the CPU with plain float arithmetic. `list_distance` runs a
 * list as a stack machine: primitives push a distance computed in their own frame, modifiers
 * rewrite the top entry, and blends merge the top two. `force_at` first rejects points where the
 * force's mask list is positive. It then turns the packed weighting halves and the sampled inputs
 * into a weight, and computes a noise, point, line or toroidal force whose strength follows a
 * distance falloff and an optional chaos factor. Both paths share the hashed 4D value noise in
 * `noise_in4D_out1D`; noise forces use a separate hashed 3D simplex noise.
 */
#include "shape_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "assetry/half.h"

namespace shape_reference {

namespace {

// Component-wise helpers on three-float arrays; nothing here normalises or guards against zero.
Vec3 add(Vec3 a, Vec3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(Vec3 a, Vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 mul(Vec3 a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
float dot(Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 cross(Vec3 a, Vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// Rotates p by the quaternion stored as (x, y, z, w) using p + 2 v×(v×p + w p), which equals the
// rotation only when q has unit length.
Vec3 qrot(std::array<float, 4> q, Vec3 p) {
    const Vec3 v{q[0], q[1], q[2]};
    return add(p, mul(cross(v, add(cross(v, p), mul(p, q[3]))), 2));
}
// For a unit quaternion the conjugate is the inverse rotation, so qrot(qconj(r), p) takes a world
// offset into a shape's or force's own frame.
std::array<float, 4> qconj(std::array<float, 4> q) { return {-q[0], -q[1], -q[2], q[3]}; }

// Cubic ease 3f² − 2f³: 0 maps to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends, so noise
// has no creases at cell borders.
float smooth(float f) { return f * f * (3 - 2 * f); }
float mix(float a, float b, float t) { return a + (b - a) * t; }

// Hashes one 4D lattice point with wrapping 32-bit multiplies and XORs, then divides by 2^32 − 1
// so the result lies in [0, 1].
float corner(std::array<uint32_t, 4> q) {
    const uint32_t h = ((q[0] * 1597334673u) ^ (q[1] * 3812015801u) ^ (q[2] * 2798796415u) ^ (q[3] * 16807u)) *
                       1597334673u;
    return float(h) / 4294967295.0f;
}

// Gives the distance of one primitive at world point p. The point is moved into the op's frame
// (offset, divided by scale, inverse-rotated), and the local distance is multiplied by scale again
// to return to world units. Types without a case here keep 10000 × scale.
float leaf(const Distance_Op& op, Vec3 p, float time) {
    if (op.type == 13 || op.type == 14 || op.type == 17) return 1e9f * op.scale;  // no particles here
    p = qrot(qconj(op.rot), mul(sub(p, op.pos), 1 / op.scale));
    float d = 10000;
    // Sphere, where types 0 and 20 share the formula; for example p = (3, 4, 0) with radius 2
    // gives 5 − 2 = 3.
    if (op.type == 0 || op.type == 20) d = length(p) - op.params[0];
    if (op.type == 1) {
        // params hold full side lengths, so they are halved. For a 2×2×2 box and p = (3, 0, 0): q
        // = (2, −1, −1), and the outside part is length(2, 0, 0) = 2 plus min(2, 0) = 0, giving 2.
        const Vec3 q{std::abs(p[0]) - 0.5f * op.params[0], std::abs(p[1]) - 0.5f * op.params[1],
                     std::abs(p[2]) - 0.5f * op.params[2]};
        d = length({std::max(q[0], 0.f), std::max(q[1], 0.f), std::max(q[2], 0.f)}) +
            std::min(std::max(q[0], std::max(q[1], q[2])), 0.f);
    }
    if (op.type == 15) {
        // The float's bit pattern is read as an integer: the low 16 bits give the seed and the top
        // 8 bits the octave count, so a count of 0 leaves only the offset params[4].
        const uint32_t bits = std::bit_cast<uint32_t>(op.params[0]);
        const float seed = float(bits & 0xFFFF), anim = time * op.params[5];
        // Columns of the octave rotation.
        const float m[9] = {0.00f, 0.80f, 0.60f, -0.80f, 0.36f, -0.48f, -0.60f, -0.48f, 0.64f};
        float frequency = 1, phase = 1, amplitude = op.params[3];
        d = 0;
        for (uint32_t i = 0; i < (bits >> 24); ++i) {
            // p is overwritten, so the fixed rotation compounds: octave i samples p rotated i + 1
            // times.
            p = {m[0] * p[0] + m[3] * p[1] + m[6] * p[2], m[1] * p[0] + m[4] * p[1] + m[7] * p[2],
                 m[2] * p[0] + m[5] * p[1] + m[8] * p[2]};
            // The fourth coordinate animates the noise; phase falls by 0.01 per octave, so each
            // later octave moves slightly slower in time.
            d += amplitude * noise_in4D_out1D({frequency * p[0], frequency * p[1], frequency * p[2], seed + anim * phase});
            frequency *= op.params[1];
            amplitude *= op.params[2];
            phase -= 0.01f;
        }
        d += op.params[4];
    }
    return d * op.scale;
}

// Rewrites the top stack value `in`. 110 unions it with a sphere built from this op's transform
// and params[0], at time 0. 100 subtracts params[0]. 102 negates and then subtracts params[3]. 103
// takes abs(in − params[4]) − params[3], making a shell. Any other type replaces the value with
// 10000.
float modifier(const Distance_Op& op, float in, Vec3 p) {
    switch (op.type) {
    case 110: {
        Distance_Op element = op;
        element.type = 20;
        return std::min(in, leaf(element, p, 0));
    }
    case 100: return in - op.params[0];
    case 102: return -in - op.params[3];
    case 103: return std::abs(in - op.params[4]) - op.params[3];
    default: return 10000;
    }
}

// Merges the lower entry a with the top entry b; 204 keeps the larger value and 207 interpolates
// with params[3].
float blend(const Distance_Op& op, float a, float b) {
    const float k = op.params[0];
    switch (op.type) {
    case 200: return std::min(a, b);
    case 201: {
        // Smooth minimum with radius k = params[0]. Once |a − b| ≥ k, h is 0 and the result equals
        // min(a, b). For a = b = 0 and k = 1, h = 1 and the result is −0.25.
        const float h = std::max(k - std::abs(a - b), 0.f);
        return std::min(a, b) - h * h * 0.25f / k;
    }
    case 202: return std::max(-b + 3 + op.params[3], a);
    case 204: return std::max(a, b);
    case 207: return mix(a, b, op.params[3]);
    default: return 10000;
    }
}

// Hashes an integer cell plus an offset into three values. Each lane takes one linear congruential
// step, then lanes repeatedly absorb products of the others. Shifting right by 16 keeps each
// output in [0, 65535].
std::array<uint32_t, 3> pcg4d3(std::array<int32_t, 3> cell, uint32_t offset) {
    uint32_t v[4] = {uint32_t(cell[0]), uint32_t(cell[1]), uint32_t(cell[2]), offset};
    for (uint32_t& x : v) x = x * 1664525u + 1013904223u;
    v[0] += v[1] * v[3];
    v[1] += v[2] * v[0];
    v[2] += v[0] * v[1];
    v[3] += v[1] * v[2];
    v[0] += v[1] * v[3];
    v[1] += v[2] * v[0];
    v[2] += v[0] * v[1];
    return {v[0] >> 16, v[1] >> 16, v[2] >> 16};
}

// The three noise channels at v and, per channel, its gradient.
struct Channels {
    // n holds each channel's value, and gradient[i] holds the derivative of channel i with respect
    // to v.
    Vec3 n{};
    std::array<Vec3, 3> gradient{};
};

// Three-channel 3D simplex noise: skew by the coordinate sum over 3, floor, and unskew by the cell
// sum over 6 to find the base corner. The g/h comparisons pick the order of the middle two
// corners. Each corner adds k(1 − s)³ · dot(gradient, f) with s = 2|f|², so a corner's effect ends
// where |f|² reaches 0.5.
Channels simplex(Vec3 v, uint32_t offset) {
    const float third = (v[0] + v[1] + v[2]) / 3;
    const Vec3 skewed{std::floor(v[0] + third), std::floor(v[1] + third), std::floor(v[2] + third)};
    const float sixth = (skewed[0] + skewed[1] + skewed[2]) / 6;
    const Vec3 base = sub(skewed, {sixth, sixth, sixth});
    const Vec3 tf = sub(v, base);
    const Vec3 g{tf[0] >= tf[1] ? 1.f : 0.f, tf[1] >= tf[2] ? 1.f : 0.f, tf[0] >= tf[2] ? 0.f : 1.f};
    const Vec3 h{1 - g[2], 1 - g[0], 1 - g[1]};
    // The last corner is base + 1 − 3/6 = base + 0.5 on each axis.
    Vec3 corners[4] = {base, {}, {}, add(base, {0.5f, 0.5f, 0.5f})};
    for (int i = 0; i < 3; ++i) {
        corners[1][i] = base[i] + std::min(g[i], h[i]) - 1.f / 6;
        corners[2][i] = base[i] + std::max(g[i], h[i]) - 1.f / 3;
    }
    constexpr float k = 1024.f / 375.f;
    Channels out;
    for (const Vec3& c : corners) {
        const Vec3 f = sub(v, c);
        const float s = std::clamp(2 * dot(f, f), 0.f, 1.f);
        // 1 − 3s + 3s² − s³ is (1 − s)³; the clamp makes the weight 0 beyond s = 1.
        const float weight = k * (1 - 3 * s + 3 * s * s - s * s * s);
        // Derivative of the weight with respect to f: −12k(1 − s)² f, which is the expanded form.
        const Vec3 derivative = mul(f, k * (-12 + 24 * s - 12 * s * s));
        // Every corner coordinate is a multiple of 1/6, so rounding 6c names each corner by
        // integers and shared corners hash the same way.
        const auto hash = pcg4d3({int32_t(std::floor(6 * c[0] + 0.5f)), int32_t(std::floor(6 * c[1] + 0.5f)),
                                  int32_t(std::floor(6 * c[2] + 0.5f))},
                                 offset);
        for (int i = 0; i < 3; ++i) {
            // Bits 15, 14 and 13 each give 0 or 2 after the division, so each gradient component
            // is ±1 and the gradient is one of the eight cube diagonals.
            const Vec3 grad{float(hash[i] & 0x8000) / 0x4000 - 1, float(hash[i] & 0x4000) / 0x2000 - 1,
                            float(hash[i] & 0x2000) / 0x1000 - 1};
            const float along = dot(grad, f);
            out.n[i] += weight * along;
            // Product rule: d(weight · along) = weight · grad + along · d(weight).
            out.gradient[i] = add(out.gradient[i], add(mul(grad, weight), mul(derivative, along)));
        }
    }
    return out;
}

// Returns either the three channels or, with curl, differences of their cross derivatives taken
// from the Jacobian rows. That field is divergence-free.
Vec3 noise_channels(Vec3 v, uint32_t offset, bool curl) {
    const Channels c = simplex(v, offset);
    if (!curl) return c.n;
    const auto& j = c.gradient;
    return {j[1][2] - j[2][1], j[2][0] - j[0][2], j[0][1] - j[1][0]};
}

// Weights up to 1e-6 skip all sampling and return zero. Scale is floored at 0.0001 before
// dividing. params[0] packs the seed and octave count the same way as noise shapes. Curl output is
// scaled by 1/7.
Vec3 noise_force(const Force& f, Vec3 pos, float time, float weight) {
    if (weight <= 1e-6f) return {};
    const Vec3 p = qrot(qconj(f.rot), mul(sub(pos, f.pos), 1 / std::max(0.0001f, f.scale)));
    const uint32_t bits = std::bit_cast<uint32_t>(f.params[0]);
    const uint32_t seed = bits & 0xFFFF;
    const bool curl = f.curl_noise != 0;
    const float speed = f.params[7], anim = time * speed, k = curl ? 1.f / 7 : 1.f;
    float a = f.params[3], frequency = 0.5f;
    Vec3 sum{};
    for (uint32_t o = 0; o < (bits >> 24); ++o) {
        const Vec3 q = mul(p, frequency);
        Vec3 n;
        if (speed != 0) {
            // The integer part of anim picks two seeds 16807 apart, and the fraction blends them.
            // At anim = 2.25: base = seed + 2·16807, t = 0.25, and n = 0.75·n0 + 0.25·n1. At anim
            // = 3, n0 takes the old n1's seed with t = 0, so the motion has no jump.
            const uint32_t base = uint32_t(int32_t(seed) + 16807 * int32_t(std::floor(anim)));
            const Vec3 n0 = noise_channels(q, base, curl), n1 = noise_channels(q, base + 16807u, curl);
            const float t = anim - std::floor(anim);
            n = add(n0, mul(sub(n1, n0), t));
        } else {
            n = noise_channels(q, seed, curl);
        }
        sum = add(sum, mul(n, a * k));
        frequency *= f.params[1];
        a *= f.params[2];
    }
    // The octave sum is rotated back to world space, and the constant params[4..6] is added before
    // scaling, so weight also scales that constant.
    return mul(add(qrot(f.rot, sum), {f.params[4], f.params[5], f.params[6]}), weight);
}

}  // namespace

// Value noise on a 4D integer lattice. Cell indices pass through int32 so negative floors map
// consistently to unsigned, and neighbours use wrapping +1. Only x, y and z are smoothed; w is
// interpolated linearly. The [0, 1] blend maps to [−1, 1], so at a lattice point the result is −1
// + 2·corner(p).
float noise_in4D_out1D(std::array<float, 4> x) {
    std::array<uint32_t, 4> p{};
    std::array<float, 4> f{};
    for (int i = 0; i < 4; ++i) {
        const float fl = std::floor(x[i]);
        p[i] = uint32_t(int32_t(fl));
        f[i] = x[i] - fl;
    }
    for (int i = 0; i < 3; ++i) f[i] = smooth(f[i]);
    float w_slices[2];
    for (uint32_t w = 0; w < 2; ++w) {
        float z_slices[2];
        for (uint32_t z = 0; z < 2; ++z) {
            const float y0 = mix(corner({p[0], p[1], p[2] + z, p[3] + w}), corner({p[0] + 1, p[1], p[2] + z, p[3] + w}), f[0]);
            const float y1 =
                mix(corner({p[0], p[1] + 1, p[2] + z, p[3] + w}), corner({p[0] + 1, p[1] + 1, p[2] + z, p[3] + w}), f[0]);
            z_slices[z] = mix(y0, y1, f[1]);
        }
        w_slices[w] = mix(z_slices[0], z_slices[1], f[2]);
    }
    return -1 + 2 * mix(w_slices[0], w_slices[1], f[3]);
}

// Op types select the role: below 99 push a leaf, below 199 modify the top, below 299 blend the
// top two. A push onto a stack already holding `stack_size` entries returns 1e9 at once. A
// modifier on an empty stack, a blend with fewer than two entries, and types of 299 or more are
// ignored. The bottom entry is the result, so [sphere, box, 200] yields min(sphere, box).
float list_distance(std::span<const Distance_Op> ops, Vec3 p, float time, int stack_size) {
    std::vector<float> stack;
    for (const Distance_Op& op : ops) {
        if (op.type < 99) {
            if (int(stack.size()) == stack_size) return 1e9f;
            stack.push_back(leaf(op, p, time));
        } else if (op.type < 199) {
            if (!stack.empty()) stack.back() = modifier(op, stack.back(), p);
        } else if (op.type < 299 && stack.size() >= 2) {
            const float b = stack.back();
            stack.pop_back();
            stack.back() = blend(op, stack.back(), b);
        }
    }
    return stack.empty() ? 1e9f : stack[0];
}

// With w = 1 + smoothness, t = clamp((0.5w − d) / w): d ≥ 0.5w gives 0 and d ≤ −0.5w gives 1, with
// smoothstep between. For smoothness 0 and d = 0, t = 0.5 and s = 0.5.
float emission_weight(float d, float smoothness, float cycle, float pulse_active, float active, float time) {
    const float w = 1 + smoothness;
    const float t = std::clamp((d - 0.5f * w) / -w, 0.f, 1.f);
    const float s = t * t * (3 - 2 * t);
    float pulse = 1;
    // Pulsing is on only while the cycle's phase fraction is at most pulse_active. Cycle 2, time 3
    // gives phase 0.5, so pulse_active 0.25 turns emission off.
    if (cycle > 0) {
        const float phase = time / cycle - std::floor(time / cycle);
        pulse = phase <= pulse_active ? 1.f : 0.f;
    }
    return s * pulse * active;
}

Force_Result force_at(const Force& f, Vec3 pos, float time, Vec3 input_mask, std::span<const Distance_Op> mask_ops,
                      int stack_size) {
    // A positive mask distance means outside the mask, so the whole result is zero. The mask run
    // must lie within `mask_ops` for subspan.
    if (f.num_shapes > 0 &&
        list_distance(mask_ops.subspan(size_t(f.start_shapes), size_t(f.num_shapes)), pos, time, stack_size) > 0)
        return {};
    // Each weighting word packs two half floats: the low 16 bits first, then the high 16 bits.
    auto pair = [&](int i) {
        return std::array<float, 2>{assetry::half_to_float(uint16_t(f.weighting_params[i] & 0xFFFF)),
                                    assetry::half_to_float(uint16_t(f.weighting_params[i] >> 16))};
    };
    const float smoke = input_mask[0] * 4, temperature = input_mask[1] * 0.00025f, velocity = input_mask[2];
    const auto st = pair(0), vc = pair(1), smoke_range = pair(2), temperature_range = pair(3);
    // vc[1] is a constant term. Bounds are inclusive, and any input outside either range zeroes
    // the weight before the clamp to non-negative.
    float weight = vc[0] * velocity + st[1] * temperature + st[0] * smoke + vc[1];
    if (temperature < temperature_range[0] || temperature > temperature_range[1] || smoke < smoke_range[0] ||
        smoke > smoke_range[1])
        weight = 0;
    weight = std::max(0.f, weight);
    // Noise forces report zero divergence and skip the falloff and chaos steps.
    if (f.type == 2) return {noise_force(f, pos, time, weight), 0};

    const Vec3 p = sub(pos, f.pos);
    const float inner = f.params[7];
    Vec3 force{};
    float distance = 0;
    if (f.type == 0) {
        const float r = length(p);
        // Unit direction times params[0]. At the centre p is zero, so the clamped radius yields
        // zero force and not a division by zero.
        force = mul(p, f.params[0] / std::max(0.0001f, r));
        distance = r;
    } else if (f.type == 1) {
        const Vec3 axis = qrot(f.rot, {0, 0, 1});
        const float along = dot(p, axis);
        const Vec3 o = sub(p, mul(axis, along));
        const float r = length(o);
        const Vec3 repel = mul(o, 1 / std::max(0.0001f, r));
        // Three parts: along the rotated +z axis (params[0]), around it via axis × radial
        // (params[1]) and radially (params[2]).
        force = add(add(mul(axis, f.params[0]), mul(cross(axis, repel), f.params[1])), mul(repel, f.params[2]));
        distance = r;
        if (f.params[8] >= 0) {
            const float x = r - inner, y = std::abs(along) - 0.5f * f.params[8];
            // |x|·x clamped at 0 is x² for positive x and 0 otherwise, so this is the distance
            // from a cylinder of radius `inner` and length params[8], plus inner. For inner 1,
            // length 4, r = 4 and along = 5: x = y = 3, giving √18 + 1 ≈ 5.24. Inside, the
            // distance is exactly inner.
            distance = std::sqrt(std::max(0.f, std::abs(x) * x) + std::max(0.f, std::abs(y) * y)) + inner;
        }
    } else if (f.type == 4) {
        const Vec3 q = qrot(qconj(f.rot), p);
        const float planar = std::max(0.00001f, std::sqrt(q[0] * q[0] + q[1] * q[1]));
        const Vec3 radial{q[0] / planar, q[1] / planar, 0};
        // Offset from the nearest point of the ring of radius params[8] in the local xy plane.
        const Vec3 from_ring = sub(q, mul(radial, f.params[8]));
        distance = length(from_ring);
        const Vec3 twist = cross({0, 0, 1}, radial);
        const Vec3 repel = mul(from_ring, 1 / std::max(0.00001f, distance));
        // twist runs around the z axis and repel points away from the ring, so their cross product
        // circulates around the ring's tube.
        const Vec3 push = cross(twist, repel);
        force = qrot(f.rot, add(add(mul(twist, f.params[0]), mul(push, f.params[1])), mul(repel, f.params[2])));
    }
    // n is the normalised distance beyond `inner`, with params[6] floored at 1e-6. For inner 1,
    // params[6] 4 and distance 3: n = 0.5. With params[5] = 2 this gives 0.25, so intensity =
    // 0.75·params[3] + 0.25·params[4], times weight. Types not handled above keep zero force and
    // distance 0.
    const float n = std::clamp((distance - inner) / std::max(f.params[6], 1e-6f), 0.f, 1.f);
    const float intensity = mix(f.params[3], f.params[4], std::pow(n, f.params[5])) * weight;
    Force_Result out{mul(force, intensity), f.scale * intensity};
    if (f.chaos_params[2] != 0) {
        const float c = noise_in4D_out1D({f.chaos_params[0] * pos[0], f.chaos_params[0] * pos[1],
                                          f.chaos_params[0] * pos[2], f.chaos_params[3] + 1 + time * f.chaos_params[1]});
        // Chaos noise is sampled at world position and scales only the force, not the divergence.
        // The factor is clamped to [0, 2]: c = 1 with chaos_params[2] = 2 gives 2.
        out.force = mul(out.force, std::clamp(1 + 0.5f * c * f.chaos_params[2], 0.f, 2.f));
    }
    return out;
}

}  // namespace shape_reference
