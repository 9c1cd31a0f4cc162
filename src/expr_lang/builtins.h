#pragma once
// The vocabulary of the expression language: the procedures behind the function names
// (one table per argument count), the names that stand for another function at a given
// argument count, and the named constants.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "expr_lang/expr_lang.h"

namespace expr_lang {

using Nullary_Proc = double (*)();
using Unary_Proc = double (*)(double x);
using Binary_Proc = double (*)(double a, double b);
using Ternary_Proc = double (*)(double a, double b, double c);

template <typename Proc>
using Builtin_Table = std::array<Proc, function_count>;

extern const Builtin_Table<Nullary_Proc> nullary_builtins;
extern const Builtin_Table<Unary_Proc> unary_builtins;
extern const Builtin_Table<Binary_Proc> binary_builtins;
extern const Builtin_Table<Ternary_Proc> ternary_builtins;

// Row n: the function that a call of each name with n arguments stands for
// (_invalid: the name stands for itself).
extern const std::array<std::array<Function, function_count>, 4> function_by_arity;

// The function a call with that many arguments dispatches to (itself unless aliased).
Function resolve_alias(Function function, size_t argument_count);

// Calls the function's procedure for the argument count; nothing when there is none
// (including every count above 3).
std::optional<double> call_builtin(Function function, std::span<const double> arguments);

// "pi", "tau", "phi", "e" and their spellings; nothing for another name.
std::optional<double> constant_value(std::string_view name);

}  // namespace expr_lang
