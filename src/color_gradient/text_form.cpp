/*
 * Converts a gradient to and from Base64 text. The bytes are a four-byte header (the color space,
 * a zero byte and a little-endian 16-bit key count), then ten bytes per key: the position and four
 * channels, each a little-endian half float. from_string checks the whole length against the count
 * before it writes anything, so a false return leaves the gradient as it was.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "color_gradient/color_gradient.h"
#include "runtime/base64.h"

namespace color_gradient {

namespace {

constexpr size_t header_size = 4;
constexpr size_t key_size = 10;  // five half floats

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Standard Base64; padding may be left off and blanks (a file's line ends) are skipped.
// Nothing for any other character, or text after the padding.
std::optional<std::vector<uint8_t>> decode_base64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int bit_count = 0;
    size_t padding = 0;
    for (char c : text) {
        if (is_space(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = runtime::base64_value(c);
        if (v < 0 || padding > 0) return std::nullopt;
        // Six bits per character; once eight or more are held, the top eight go out and the rest
        // wait, so two characters give 12 bits, one byte and 4 left over.
        bits = (bits << 6) | uint32_t(v);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            out.push_back(uint8_t(bits >> bit_count));
        }
    }
    if (padding > 2) return std::nullopt;
    return out;
}

double half_to_double(uint16_t h) {
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    double magnitude;
    if (exponent == 0x1F) {
        magnitude = mantissa == 0 ? INFINITY : NAN;
    } else if (exponent == 0) {
        // Subnormals have no hidden bit: 0x0001 is 1 times 2^-24.
        magnitude = std::ldexp(double(mantissa), -24);
    } else {
        // The hidden bit 0x400 joins the mantissa, and exponent - 25 folds in the bias of 15 and
        // the 10 mantissa bits; 0x3C00 gives 1024 times 2^-10, which is 1.
        magnitude = std::ldexp(double(mantissa | 0x400), exponent - 25);
    }
    return (h & 0x8000) ? -magnitude : magnitude;
}

uint16_t read_u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void append_u16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Through single precision, then to the nearest half float (ties to even).
uint16_t double_to_half(double value) { return std::bit_cast<uint16_t>(static_cast<_Float16>(float(value))); }

}  // namespace

bool from_string(Color_Gradient& gradient, std::string_view text) {
    const auto bytes = decode_base64(text);
    if (!bytes || bytes->size() < header_size) return false;
    const size_t count = read_u16(bytes->data() + 2);
    // The count comes from outside: it must fit the form and the bytes that are there.
    if (count > max_keys || bytes->size() < header_size + count * key_size) return false;

    // Only here, after every check, is the gradient touched.
    gradient.color_space = Color_Space((*bytes)[0]);
    gradient.keys.clear();
    const uint8_t* p = bytes->data() + header_size;
    for (size_t i = 0; i < count; ++i, p += key_size) {
        Key key;
        key.position = half_to_double(read_u16(p));
        for (size_t c = 0; c < 4; ++c) key.color[c] = half_to_double(read_u16(p + 2 + 2 * c));
        gradient.keys.push_back(key);
    }
    return true;
}

std::optional<std::string> to_string(const Color_Gradient& gradient) {
    if (gradient.keys.size() > max_keys) return std::nullopt;
    std::vector<uint8_t> bytes = {uint8_t(gradient.color_space), 0};
    append_u16(bytes, uint16_t(gradient.keys.size()));
    for (const Key& key : gradient.keys) {
        append_u16(bytes, double_to_half(key.position));
        for (double channel : key.color) append_u16(bytes, double_to_half(channel));
    }
    return runtime::base64_encode(bytes);
}

}  // namespace color_gradient
