#pragma once
// Colour gradients: a position in [0, 1] mapped to an RGBA colour through colour keys,
// interpolated in one of five colour spaces. Gradients colour the simulation's shading,
// are edited by the gradient widget and stored as text (Base64), in node data (the tagged
// binary format, see color_gradient/serialize.h) and as node metadata.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "binser/names.h"

namespace color_gradient {

enum class Color_Space : uint8_t { sRGB, RGB, HSV, Constant, OKLab };
FUMO_ENUM_NAMES(Color_Space, sRGB, RGB, HSV, Constant, OKLab)

// Red, green, blue, alpha: nominally in [0, 1], gamma-encoded as displayed.
using RGBA = std::array<double, 4>;

struct Key {
    RGBA color{};
    double position = 0;  // nominally in [0, 1]
};

// The most keys a gradient's text form (and so a saved preset) holds; editors add no more.
inline constexpr size_t max_keys = 1024;

struct Color_Gradient {
    Color_Space color_space = Color_Space::sRGB;
    std::vector<Key> keys;  // in no particular order
};
FUMO_RECORD_FIELDS(Color_Gradient, color_space, keys)

// The colour at x. Pass the keys sorted by position when sampling many times; otherwise a
// sorted copy is made. No keys: (x, x, x, 1).
RGBA sample(const Color_Gradient& gradient, double x, std::optional<std::span<const Key>> sorted_keys = std::nullopt);

// out.size() samples evenly spaced from 0 to 1.
void fill_samples(const Color_Gradient& gradient, std::span<RGBA> out);

// Copies of the keys on the temporary allocator, sorted ascending by position (equal
// positions in no set order), by luminance 0.2126 r + 0.7152 g + 0.0722 b, by hue or by
// saturation.
std::span<Key> get_keys_sorted(const Color_Gradient& gradient);
std::span<Key> get_keys_sorted_by_luminance(const Color_Gradient& gradient);
std::span<Key> get_keys_sorted_by_hue(const Color_Gradient& gradient);
std::span<Key> get_keys_sorted_by_saturation(const Color_Gradient& gradient);

// Replaces the colour space and keys from the text form: Base64 of {colour space: u8,
// reserved: u8, key count n: u16, n keys of five half floats (position, r, g, b, a)},
// little-endian, at most 1,024 keys. False, leaving the gradient as it was, for text that
// is not Base64, too short for its key count, or holding more keys than the form allows.
bool from_string(Color_Gradient& gradient, std::string_view text);
// The text form of the gradient, each value rounded to the nearest half float; nothing
// for a gradient with more keys than the form holds.
std::optional<std::string> to_string(const Color_Gradient& gradient);

// Make the key array as long as the slice (new keys zero) and copy in order.
void set_positions(Color_Gradient& gradient, std::span<const double> positions);
void set_colors(Color_Gradient& gradient, std::span<const RGBA> colors);

// New slices on the temporary allocator, in key order.
std::span<double> get_positions(const Color_Gradient& gradient);
std::span<RGBA> get_colors(const Color_Gradient& gradient);

// Frees the key array.
void delete_color_gradient(Color_Gradient& gradient);

// The destination gets copies of the source's keys, in order, and its colour space.
void copy_from(Color_Gradient& destination, const Color_Gradient& source);

// One key per colour, spread evenly over [0, 1]; a single colour sits at 0.
void from_slice(Color_Gradient& gradient, std::span<const RGBA> colors);

struct Image_Data {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // 8-bit RGBA, rows top to bottom
};

inline constexpr int32_t image_width = 512;
inline constexpr int32_t image_height = 16;

// The gradient's image export: 512 samples across, channels times 255 (cut to [0, 255]
// and truncated), the same row 16 times.
Image_Data to_image_data(const Color_Gradient& gradient);

}  // namespace color_gradient
