/*
 * Adapts caller procedures and 128-bit integers to the text converters that value widgets take.
 * The thunks cast the converter's data back to a Value_Text_Procs and copy the text they produce
 * onto the runtime's temporary allocator, so the returned views last as long as that allocator
 * keeps them. The integer helpers do their own decimal formatting and checked parsing.
 */
#include "tessel/number_text.h"

#include <limits>

#include "runtime/context.h"

namespace tessel {

std::string_view value_to_text_thunk(const void* procs, double value) {
    const auto* p = static_cast<const Value_Text_Procs*>(procs);
    // The copy is made before the string returned by value_to_text is destroyed, so the view does
    // not point into it.
    return runtime::temp_allocator().copy(p->value_to_text(value));
}

string_conversion::Parse_Result text_to_value_thunk(const void* procs, std::string_view text) {
    const auto* p = static_cast<const Value_Text_Procs*>(procs);
    std::optional<double> value = p->text_to_value(text);
    if (!value) return {0, false};
    return {*value, true};
}

namespace {

std::string decimal(__int128 value) {
    // The magnitude as unsigned, so that the most negative value has one too.
    unsigned __int128 magnitude = value < 0 ? ~(unsigned __int128)value + 1 : (unsigned __int128)value;
    std::string digits;
    do {
        // Digits come out least significant first and go in at the front; do/while makes 0 print
        // as "0".
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // -120 gives the magnitude 120, the digits "120", then "-120".
    if (value < 0) digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace

std::string_view format_i128(std::string_view format, __int128 value) {
    std::string out;
    bool printed = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" at the very end has no verb and is copied as text.
        if (format[i] == '%' && i + 1 < format.size()) {
            const char verb = format[i + 1];
            if (verb == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Only the first %d, %i or %v takes the value; later ones and other verbs are copied
            // as they are, so "%d of %d" with 5 gives "5 of %d".
            if (!printed && (verb == 'd' || verb == 'i' || verb == 'v')) {
                out += decimal(value);
                printed = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return runtime::temp_allocator().copy(out);
}

I128_Parse_Result parse_i128(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A bare sign fails just as empty text does.
    if (text.empty()) return {};
    // Accumulated as a magnitude, whose limit is one more for negative values.
    const unsigned __int128 limit =
        (unsigned __int128)std::numeric_limits<__int128>::max() + (negative ? 1 : 0);
    unsigned __int128 magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return {};
        const unsigned digit = unsigned(c - '0');
        // Checked before multiplying, so magnitude * 10 + digit never passes the limit; 2^127 is
        // accepted only with a minus sign.
        if (magnitude > (limit - digit) / 10) return {};
        magnitude = magnitude * 10 + digit;
    }
    // The negation is done in unsigned arithmetic before the cast.
    const __int128 value = negative ? (__int128)(~magnitude + 1) : (__int128)magnitude;
    return {value, true};
}

}  // namespace tessel
