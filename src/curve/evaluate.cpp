#include <algorithm>
#include <cmath>
#include <optional>

#include "curve/curve.h"
#include "curve/key_sampler.h"

namespace curve {

namespace {

constexpr double position_epsilon = 0.001;
constexpr double solver_epsilon = 0.000001;

// Candidate solutions of X(u) = t in the order they are tried.
struct Roots {
    std::array<double, 3> u{};
    int count = 0;
    void add(double r) { u[size_t(count++)] = r; }
};

double signed_cube_root(double v) { return v < 0 ? -std::cbrt(-v) : std::cbrt(v); }

// Roots of c3 u^3 + c2 u^2 + c1 u + c0 = 0 by Cardano's method, falling back to the
// quadratic and linear cases when the leading coefficients vanish.
Roots cubic_roots(double c3, double c2, double c1, double c0) {
    Roots roots;
    if (std::fabs(c3) >= solver_epsilon) {
        const double A = c2 / c3 / 3;
        const double q = (2 * A * A * A - A * (c1 / c3) + c0 / c3) / 2;
        const double p = (c1 / c3) / 3 - A * A;
        const double D = q * q + p * p * p;
        if (std::fabs(D) <= solver_epsilon) {
            const double M = q == 0 ? 0.0 : signed_cube_root(-q);
            roots.add(2 * M - A);
            roots.add(-M - A);
        } else if (D > 0) {
            const double s = std::sqrt(D);
            roots.add(signed_cube_root(s - q) + signed_cube_root(-s - q) - A);
        } else {
            const double phi = std::acos(-q / std::sqrt(-p * p * p));
            const double M = std::sqrt(-p), K = std::cos(phi / 3), Z = std::sqrt(3 - 3 * K * K);
            roots.add(2 * M * K - A);
            roots.add(-M * (K + Z) - A);
            roots.add(-M * (K - Z) - A);
        }
    } else if (std::fabs(c2) >= solver_epsilon) {
        const double delta = c1 * c1 - 4 * c2 * c0;
        const double vertex = -c1 / (2 * c2);
        if (std::fabs(delta) <= solver_epsilon) roots.add(vertex);
        if (delta > 0) {
            roots.add((-c1 - std::sqrt(delta)) / (2 * c2));
            roots.add((-c1 + std::sqrt(delta)) / (2 * c2));
        }
    } else if (std::fabs(c1) >= solver_epsilon) {
        roots.add(-c0 / c1);
    } else if (std::fabs(c0) <= solver_epsilon) {
        roots.add(0);
    }
    return roots;
}

bool acceptable(double u) { return u >= -solver_epsilon && u <= 1 + solver_epsilon; }

// X(u) - t.
double residual(const std::array<double, 4>& c, double u) { return ((c[3] * u + c[2]) * u + c[1]) * u + c[0]; }

// The first acceptable root that solves X(u) = t. Rounding can push every root slightly out
// of range or leave none at all, and the shortcut for a near-double root can miss by a
// tenth of the segment; yet X(0) < t < X(1), so a root lies inside [0, 1] and bisection
// finds it, rather than letting the curve drop to 0 or bend off its shape there.
double choose_parameter(const Roots& roots, const std::array<double, 4>& c, double span) {
    const double tolerance = span * 1e-9;
    for (int i = 0; i < roots.count; ++i) {
        const double u = roots.u[size_t(i)];
        if (acceptable(u) && std::fabs(residual(c, u)) <= tolerance) return u;
    }
    double lo = 0, hi = 1;
    for (int i = 0; i < 64; ++i) {
        const double mid = (lo + hi) / 2;
        (residual(c, mid) < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

double evaluate_bezier(const Key& k0, const Key& k1, double x) {
    const double x0 = k0.position, y0 = k0.value;
    const double x3 = k1.position, y3 = k1.value;
    double x1 = x0 + k0.tangents[1].delta_time, y1 = y0 + k0.tangents[1].delta_value;
    double x2 = x3 + k1.tangents[0].delta_time, y2 = y3 + k1.tangents[0].delta_value;

    const double e = x3 - x0;
    if (std::fabs(e) < position_epsilon) return y0;
    const double t = (1 - x) * x0 + x * x3;
    if (t - x0 < position_epsilon) return y0;
    if (x3 - t < position_epsilon) return y3;
    const double span = std::fabs(e);
    if (std::fabs(y0 - y3) / span < position_epsilon && std::fabs(y1 - y2) / span < position_epsilon &&
        std::fabs(y2 - y3) / span < position_epsilon)
        return x * y3 + (1 - x) * y0;

    // A handle never reaches past the segment's length, which keeps X(u) a function of u.
    const double a = std::fabs(x0 - x1), b = std::fabs(x3 - x2);
    if (a + b != 0) {
        if (e < a) {
            x1 = x0 + (x1 - x0) * e / a;
            y1 = y0 + (y1 - y0) * e / a;
        }
        if (e < b) {
            x2 = x3 + (x2 - x3) * e / b;
            y2 = y3 + (y2 - y3) * e / b;
        }
    }

    // X(u) - t = c3 u^3 + c2 u^2 + c1 u + c0
    const std::array<double, 4> c = {x0 - t, 3 * (x1 - x0), 3 * (x0 - 2 * x1 + x2), x3 - x0 + 3 * (x1 - x2)};
    const double u = choose_parameter(cubic_roots(c[3], c[2], c[1], c[0]), c, span);
    return (3 * (y1 - y2) + y3 - y0) * u * u * u + 3 * (y0 - 2 * y1 + y2) * u * u + 3 * (y1 - y0) * u + y0;
}

// a - n b with n the integer nearest a / b, brought into [0, |b|).
double wrap(double a, double b) {
    double r = a - std::round(a / b) * b;
    if (r < 0) r += std::fabs(b);
    return r;
}

// Where a position's value comes from: an end key's value (`end_value`) when the curve
// holds one there, otherwise the segment search at the position brought inside the keys by
// the loop mode. The keys are not empty.
struct Placement {
    std::optional<double> end_value;
    double position = 0;
};

Placement place(const Key_Array& keys, double t, Key_Loop_Mode loop_mode) {
    const Key& first = *keys.front();
    const Key& last = *keys.back();
    if (keys.size() == 1 || t < first.position) return {first.value};

    const double f = first.position, l = last.position;
    // With no length to repeat, Loop and Ping_Pong hold the last value like None.
    const Key_Loop_Mode mode = l > f ? loop_mode : Key_Loop_Mode::None;
    switch (mode) {
    case Key_Loop_Mode::Loop: t = f + wrap(t - f, l - f); break;
    case Key_Loop_Mode::Ping_Pong: {
        const double L = l - f;
        const double m = wrap(t - f, 2 * L);
        t = f + (m > L ? 2 * L - m : m);
        break;
    }
    case Key_Loop_Mode::None:
    default:
        if (t > l) return {last.value};
        break;
    }
    return {std::nullopt, t};
}

// The value at t, `next` being the first key after key 0 that does not lie before t.
double evaluate_up_to(const Key_Array& keys, size_t next, double t, double tolerance) {
    if (next >= keys.size()) return keys.back()->value;
    const double n = keys[next]->position;
    if (n <= t + tolerance) return keys[next]->value;
    const double here = keys[next - 1]->position;
    return evaluate_segment(keys, next - 1, (t - here) / (n - here));
}

}  // namespace

double evaluate_segment(const Key_Array& keys, size_t i, double x) {
    const Key& k0 = *keys[i];
    const Key& k1 = *keys[i + 1];
    switch (k0.tangents[1].mode) {
    case Tangent_Mode::Linear: return x * k1.value + (1 - x) * k0.value;
    case Tangent_Mode::Smooth: {
        // A cubic through the neighbouring values; positions play no part. At the ends
        // the end key stands in for the missing neighbour.
        const double y0 = keys[i > 0 ? i - 1 : i]->value;
        const double y1 = k0.value, y2 = k1.value;
        const double y3 = keys[i + 2 < keys.size() ? i + 2 : i + 1]->value;
        const double a = y3 - y2 - y0 + y1;
        return a * x * x * x + (y0 - y1 - a) * x * x + (y2 - y0) * x + y1;
    }
    case Tangent_Mode::Bezier: return evaluate_bezier(k0, k1, x);
    case Tangent_Mode::Constant:
    default: return k0.value;
    }
}

double evaluate_keys(const Key_Array& keys, double t, Key_Loop_Mode loop_mode, double tolerance) {
    if (keys.empty()) return 0;
    const Placement p = place(keys, t, loop_mode);
    if (p.end_value) return *p.end_value;
    size_t next = 1;
    while (next < keys.size() && keys[next]->position < p.position) ++next;
    return evaluate_up_to(keys, next, p.position, tolerance);
}

double Key_Sampler::operator()(double position, double tolerance) {
    if (keys_.empty()) return 0;
    const Placement p = place(keys_, position, loop_mode_);
    if (p.end_value) return *p.end_value;
    const double t = p.position;
    const auto before = [t](const std::unique_ptr<Key>& k) { return k->position < t; };
    // Back from the last segment (a loop wrapped round): the search starts over.
    if (next_ > keys_.size() || !before(keys_[next_ - 1])) next_ = 1;
    auto it = keys_.begin() + ptrdiff_t(next_);
    // Samples a few pixels apart mostly stay in one segment or move on by one.
    if (it != keys_.end() && before(*it)) ++it;
    if (it != keys_.end() && before(*it)) it = std::partition_point(it, keys_.end(), before);
    next_ = size_t(it - keys_.begin());
    return evaluate_up_to(keys_, next_, t, tolerance);
}

}  // namespace curve
