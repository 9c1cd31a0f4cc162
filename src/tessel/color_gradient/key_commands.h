#pragma once
// What the gradient editor's menus, keys and eyedropper do to the key array. The array is
// kept in no particular order: keys are appended, a removed key's slot takes the last key,
// and only these commands reorder it.

#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "color_gradient/color_gradient.h"

namespace tessel_color_gradient {

enum class Key_Order { Luminance, Hue, Saturation, Position };

// Sorts the keys by the order (ties in no set order) and spreads them evenly over [0, 1].
void sort_and_distribute(color_gradient::Color_Gradient& gradient, Key_Order order);
// A uniform permutation (Fisher-Yates from the last index down), spread evenly.
void shuffle_keys(color_gradient::Color_Gradient& gradient, std::mt19937_64& random);
// Every position p becomes 1 - p; the array order stays.
void reverse_keys(color_gradient::Color_Gradient& gradient);
// The last key moves into the slot.
void remove_key(color_gradient::Color_Gradient& gradient, size_t index);

// "#rrggbb" of the colour, each channel clamped to 0..1 and truncated.
std::string hex_text(const color_gradient::RGBA& color);
// Red, green and blue from "rrggbb" or "#rrggbb"; nothing unless all three pairs are hexadecimal.
std::optional<std::array<double, 3>> parse_hex_text(std::string_view text);

// Keys from colours sampled at even steps along a line, first at 0 and last at 1.
std::vector<color_gradient::Key> keys_from_samples(std::span<const color_gradient::RGBA> samples);
// Drops the inner keys of every run of nearly equal colours (channels within 0.02), so a
// run keeps only its two ends.
void thin_out_keys(std::vector<color_gradient::Key>& keys);

}  // namespace tessel_color_gradient
