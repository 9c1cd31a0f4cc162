/*
 * Reads and rewrites a gradient's keys as whole lists. The getters copy into storage from
 * runtime::temp_allocator(), so sorting or editing their result never touches gradient.keys; the
 * tests release that storage with free_all after each case. The setters resize the key list to the
 * slice they are given and overwrite one field of each key, leaving the other field as it was.
 */
#include <algorithm>

#include "color_gradient/color_gradient.h"
#include "color_gradient/color_spaces.h"
#include "runtime/context.h"

namespace color_gradient {

namespace {

std::span<Key> temp_copy(const Color_Gradient& gradient) {
    const std::span<Key> keys = runtime::temp_allocator().alloc_array<Key>(gradient.keys.size());
    std::copy(gradient.keys.begin(), gradient.keys.end(), keys.begin());
    return keys;
}

template <typename Measure>
std::span<Key> sorted_by(const Color_Gradient& gradient, Measure measure) {
    const std::span<Key> keys = temp_copy(gradient);
    // std::sort is not stable, so keys with equal measures come back in any order; the measure is
    // recomputed at every comparison.
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) { return measure(a) < measure(b); });
    return keys;
}

}  // namespace

std::span<Key> get_keys_sorted(const Color_Gradient& gradient) {
    return sorted_by(gradient, [](const Key& k) { return k.position; });
}

std::span<Key> get_keys_sorted_by_luminance(const Color_Gradient& gradient) {
    // Weighted sum with green heaviest: pure red scores 0.2126 and pure blue 0.0722.
    return sorted_by(gradient,
                     [](const Key& k) { return 0.2126 * k.color[0] + 0.7152 * k.color[1] + 0.0722 * k.color[2]; });
}

std::span<Key> get_keys_sorted_by_hue(const Color_Gradient& gradient) {
    return sorted_by(gradient, [](const Key& k) { return rgb_to_hsv(k.color).hue; });
}

std::span<Key> get_keys_sorted_by_saturation(const Color_Gradient& gradient) {
    return sorted_by(gradient, [](const Key& k) { return rgb_to_hsv(k.color).saturation; });
}

void set_positions(Color_Gradient& gradient, std::span<const double> positions) {
    // Shrinking drops the last keys, and growing appends keys in their default state. Example:
    // three positions and then two colours leave two keys that keep positions 0 and 0.25.
    gradient.keys.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) gradient.keys[i].position = positions[i];
}

void set_colors(Color_Gradient& gradient, std::span<const RGBA> colors) {
    gradient.keys.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) gradient.keys[i].color = colors[i];
}

std::span<double> get_positions(const Color_Gradient& gradient) {
    const std::span<double> out = runtime::temp_allocator().alloc_array<double>(gradient.keys.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = gradient.keys[i].position;
    return out;
}

std::span<RGBA> get_colors(const Color_Gradient& gradient) {
    const std::span<RGBA> out = runtime::temp_allocator().alloc_array<RGBA>(gradient.keys.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = gradient.keys[i].color;
    return out;
}

// Swapping with an empty vector also releases the capacity, which clear() would keep.
void delete_color_gradient(Color_Gradient& gradient) { std::vector<Key>().swap(gradient.keys); }

void copy_from(Color_Gradient& destination, const Color_Gradient& source) {
    // assign copies every key, so the destination shares no storage with the source.
    destination.keys.assign(source.keys.begin(), source.keys.end());
    destination.color_space = source.color_space;
}

void from_slice(Color_Gradient& gradient, std::span<const RGBA> colors) {
    gradient.keys.clear();
    // Positions are evenly spaced: three colours land at 0, 0.5 and 1, and an empty slice leaves
    // no keys.
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i) {
        // i / (n - 1) would put a lone colour at 0 / 0, NaN.
        const double position = n > 1 ? double(i) / double(n - 1) : 0.0;
        gradient.keys.push_back({colors[i], position});
    }
}

}  // namespace color_gradient
