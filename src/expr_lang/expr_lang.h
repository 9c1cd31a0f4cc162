#pragma once
// One-line arithmetic expressions evaluated to a 64-bit float: decimal, binary, octal and
// hexadecimal numbers, + - * / % ^ (** for ^), parentheses, unary signs, named constants,
// built-in functions chosen by argument count, implicit multiplication 2(3), and
// identifiers resolved by the caller. Number fields and the math node's formula use it.
//
//   expr_lang::Evaluation r = expr_lang::evaluate("2*pi");
//   if (r.finite && std::holds_alternative<double>(r.value)) use(std::get<double>(r.value));

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "binser/names.h"

namespace expr_lang {

enum class Token : uint8_t {
    Illegal,
    Eof,  // the end of the text (spelt so because EOF is a macro of <cstdio>)
    Integer,
    Float,
    Ident,
    Add,
    Sub,
    Mul,
    Quo,
    Rem,
    Pow,
    Comma,
    Semicolon,
    Colon,
    Open_Paren,
    Close_Paren,
};

// The built-in function names; the member names are what expressions spell.
enum class Function : uint8_t {
    _invalid,
    rand,
    norm_rand,
    normal,
    gaussian,
    pass,
    abs,
    sqrt,
    cbrt,
    sin,
    cos,
    tan,
    asin,
    acos,
    atan,
    sinh,
    cosh,
    tanh,
    floor,
    ceil,
    round,
    trunc,
    ln,
    log,
    loge,
    log2,
    log10,
    exp,
    exp2,
    exp10,
    sign,
    saturate,
    step,
    inversesqrt,
    invsqrt,
    isqrt,
    min,
    max,
    pow,
    atan2,
    rand_range,
    norm_rand_args,
    clamp,
    lerp,
    mix,
    min3,
    max3,
};
FUMO_ENUM_NAMES(Function, _invalid, rand, norm_rand, normal, gaussian, pass, abs, sqrt, cbrt, sin, cos, tan, asin,
                acos, atan, sinh, cosh, tanh, floor, ceil, round, trunc, ln, log, loge, log2, log10, exp, exp2, exp10,
                sign, saturate, step, inversesqrt, invsqrt, isqrt, min, max, pow, atan2, rand_range, norm_rand_args,
                clamp, lerp, mix, min3, max3)

inline constexpr size_t function_count = size_t(Function::max3) + 1;

// A number, a function name, or nothing (std::monostate).
using Value = std::variant<std::monostate, double, Function>;

// Gives the value of an identifier that is neither a function nor a constant.
using Resolve_Proc = Value (*)(std::string_view identifier, void* user_data);

struct Evaluation {
    // A number on success; empty on failure.
    Value value;
    // Whether the expression produced a finite number (on failure: before the error was
    // noticed). Accept a result only when this is true and `value` holds a number.
    bool finite = false;
    // Empty on success; the first error's message otherwise.
    std::string error;
};

Evaluation evaluate(std::string_view text, Resolve_Proc resolve = nullptr, void* user_data = nullptr);

}  // namespace expr_lang
