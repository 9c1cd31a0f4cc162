/*
 * Rearranges, recolours and rebuilds the key array of a colour gradient for the editor's commands.
 * Sorting, shuffling and sampling give even positions by the same i/(n-1) rule, while reversing
 * and removing touch only positions or slots; hex_text and parse_hex_text turn one key colour into
 * six hex digits and back.
 */
#include "tessel/color_gradient/key_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tessel/color_widgets.h"
#include "tessel/text_utils.h"

namespace tessel_color_gradient {

namespace {

using color_gradient::Color_Gradient;
using color_gradient::Key;
using color_gradient::RGBA;

// Colours closer than this in every channel belong to one flat run.
constexpr double SAME_COLOR = 0.02;

void distribute(std::span<Key> keys) {
    // Fewer than two keys keep their positions; otherwise key i gets i/(n-1), e.g. three keys get
    // 0, 0.5 and 1.
    if (keys.size() < 2) return;
    for (size_t i = 0; i < keys.size(); ++i) keys[i].position = double(i) / double(keys.size() - 1);
}

// The largest per-channel gap, alpha included, so two colours count as the same only when all four
// channels are close.
double largest_difference(const RGBA& a, const RGBA& b) {
    double d = 0;
    for (size_t i = 0; i < 4; ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

}  // namespace

void sort_and_distribute(Color_Gradient& gradient, Key_Order order) {
    std::span<Key> sorted;
    switch (order) {
        case Key_Order::Luminance: sorted = color_gradient::get_keys_sorted_by_luminance(gradient); break;
        case Key_Order::Hue: sorted = color_gradient::get_keys_sorted_by_hue(gradient); break;
        case Key_Order::Saturation: sorted = color_gradient::get_keys_sorted_by_saturation(gradient); break;
        case Key_Order::Position: sorted = color_gradient::get_keys_sorted(gradient); break;
    }
    distribute(sorted);
    gradient.keys.assign(sorted.begin(), sorted.end());
}

void shuffle_keys(Color_Gradient& gradient, std::mt19937_64& random) {
    std::vector<Key>& keys = gradient.keys;
    // i counts down from n-1 to 1 and j is drawn from 0..i; empty and one-key arrays skip the
    // loop.
    for (size_t i = keys.size(); i-- > 1;) {
        const size_t j = std::uniform_int_distribution<size_t>(0, i)(random);
        std::swap(keys[i], keys[j]);
    }
    distribute(keys);
}

void reverse_keys(Color_Gradient& gradient) {
    for (Key& key : gradient.keys) key.position = 1 - key.position;
}

void remove_key(Color_Gradient& gradient, size_t index) {
    if (index >= gradient.keys.size()) return;
    gradient.keys[index] = gradient.keys.back();
    gradient.keys.pop_back();
}

std::string hex_text(const RGBA& color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", tessel::channel_byte(color[0]), tessel::channel_byte(color[1]),
                  tessel::channel_byte(color[2]));
    return text;
}

std::optional<std::array<double, 3>> parse_hex_text(std::string_view text) {
    // The '#' is stripped only from a seven-character text, so '#abc' stays four characters long
    // and is refused.
    if (text.size() == 7 && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::array<double, 3> rgb{};
    for (size_t i = 0; i < 3; ++i) {
        const int high = tessel::hex_digit(text[2 * i]), low = tessel::hex_digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example "80" gives 128/255, about 0.502.
        rgb[i] = (high * 16 + low) / 255.0;
    }
    return rgb;
}

std::vector<Key> keys_from_samples(std::span<const RGBA> samples) {
    std::vector<Key> keys;
    keys.reserve(samples.size());
    // With one sample, n-1 would be zero, so the divisor is 1 and that key sits at 0.
    const double last = samples.size() > 1 ? double(samples.size() - 1) : 1;
    for (size_t i = 0; i < samples.size(); ++i) keys.push_back({samples[i], double(i) / last});
    return keys;
}

void thin_out_keys(std::vector<Key>& keys) {
    // Channels of -1 differ by at least 1 from any colour in 0..1, so nothing is dropped until two
    // keys have been kept.
    RGBA newer{-1, -1, -1, -1}, newest{-1, -1, -1, -1};  // the colours of the last two keys kept
    for (size_t i = keys.size(); i-- > 0;) {
        const RGBA color = keys[i].color;
        // Walking from the end, the middle key of three close colours is erased; it lies after i,
        // so the indices still to visit do not shift, and newest keeps its colour. For colours A A
        // A A, keys 2 and then 1 go, leaving the two ends.
        if (largest_difference(color, newest) < SAME_COLOR && largest_difference(newest, newer) < SAME_COLOR) {
            keys.erase(keys.begin() + std::ptrdiff_t(i) + 1);
        } else {
            newer = newest;
            newest = color;
        }
    }
}

}  // namespace tessel_color_gradient
