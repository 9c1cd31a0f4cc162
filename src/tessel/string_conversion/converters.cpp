/*
 * Builds the numeric converters. Each formatter prints through format_value and copies the text to
 * the frame's temporary allocator. Every parse goes through parse_number, which evaluates the text
 * with expr_lang. A runtime converter keeps its built format string on the temporary allocator and
 * passes it as data.
 */
#include "expr_lang/expr_lang.h"
#include "runtime/context.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/string_conversion/value_format.h"

namespace string_conversion {

namespace {

std::string_view on_temp(const std::string& text) { return runtime::temp_allocator().copy(text); }

std::string_view format_float(const void*, double value) { return on_temp(format_value("%f", value)); }
std::string_view format_integer(const void*, double value) { return on_temp(format_value("%.0f", value)); }

std::string_view format_runtime(const void* data, double value) {
    return on_temp(format_value(*static_cast<const std::string_view*>(data), value));
}

Parse_Result evaluate_number(std::string_view text) {
    const expr_lang::Evaluation e = expr_lang::evaluate(text);
    // Non-finite results, such as 1/0 or sqrt(-1), and non-numeric values fail with value 0.
    if (!e.finite || !std::holds_alternative<double>(e.value)) return {};
    return {std::get<double>(e.value), true};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const Converter float_converter = {parse_number, format_float, nullptr};
const Converter integer_converter = {parse_number, format_integer, nullptr};

Converter runtime_format_converter(std::string_view format, std::string_view unit) {
    std::string built(format);
    if (!unit.empty()) {
        built += ' ';
        for (char c : unit) {
            built += c;
            // A unit of "%" becomes " %%", which format_value prints as " %".
            if (c == '%') built += '%';  // the unit is text, never a directive
        }
    }
    runtime::Temp_Arena& temp = runtime::temp_allocator();
    // The view itself lives on the temporary allocator, so data stays a valid pointer after this
    // returns.
    std::string_view* header = temp.alloc_array<std::string_view>(1).data();
    *header = temp.copy(built);
    return {parse_number, format_runtime, header};
}

Parse_Result parse_number(const void*, std::string_view text) {
    size_t end = text.size();
    // find gives npos when a word is absent, so min keeps the whole text; "3 of 10" is cut to "3
    // ".
    for (std::string_view word : {"of ", "per "}) end = std::min(end, text.find(word));
    text = text.substr(0, end);

    // Typed text such as 2*pi ends in a letter and reads as it stands.
    if (const Parse_Result whole = evaluate_number(text); whole.ok) return whole;

    // Otherwise unit text follows the number ("12.50 %", "(1+2) px"): drop it.
    while (!text.empty() && !is_digit(text.back()) && text.back() != ')') text.remove_suffix(1);
    if (text.empty()) return {};
    return evaluate_number(text);
}

}  // namespace string_conversion
