/*
 * Holds the expression language's built-in functions and named constants. Four tables indexed by
 * Function give a procedure for zero, one, two or three arguments, and call_builtin picks the
 * table by argument count, returning nullopt when that slot is empty. function_by_arity renames a
 * function for a given argument count, for example min with three arguments to min3. Functions
 * stored only under the renamed entry are reached through resolve_alias. All tables are built once
 * by constexpr helpers.
 */
#include "expr_lang/builtins.h"

#include <cmath>
#include <numbers>

#include "expr_lang/random_draws.h"

namespace expr_lang {

namespace {

// Function values serve as indexes into every table.
constexpr size_t at(Function f) { return size_t(f); }

// NaN in the first operand yields the second, so one missing input does not poison a
// min or max.
double min_of(double a, double b) { return std::isnan(a) || b < a ? b : a; }
// Like min_of, a NaN second operand makes the comparison false and yields a, so the result is NaN
// only when both operands are NaN.
double max_of(double a, double b) { return std::isnan(a) || b > a ? b : a; }

// NaN fails both comparisons and gives 0.
double sign_of(double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }

double rand_range(double a, double b) {
    const double d = (b - a) * uniform_random() + a;
    // (b - a) * u + a can round up to b itself.
    return d >= b ? max_of(a, b * 0.9999999999999998) : d;
}

// Slots not set here are value-initialised, and call_builtin treats a slot that tests false as no
// function of that arity.
constexpr Builtin_Table<Nullary_Proc> make_nullary() {
    Builtin_Table<Nullary_Proc> t{};
    t[at(Function::rand)] = uniform_random;
    t[at(Function::norm_rand)] = standard_normal;
    return t;
}

constexpr Builtin_Table<Unary_Proc> make_unary() {
    Builtin_Table<Unary_Proc> t{};
    t[at(Function::pass)] = [](double x) { return x; };
    t[at(Function::abs)] = [](double x) { return std::fabs(x); };
    t[at(Function::sqrt)] = [](double x) { return std::sqrt(x); };
    t[at(Function::cbrt)] = [](double x) { return std::pow(x, 0.3333333333333333); };
    t[at(Function::sin)] = [](double x) { return std::sin(x); };
    t[at(Function::cos)] = [](double x) { return std::cos(x); };
    // tan is taken as sin divided by cos.
    t[at(Function::tan)] = [](double x) { return std::sin(x) / std::cos(x); };
    t[at(Function::asin)] = [](double x) { return std::asin(x); };
    t[at(Function::acos)] = [](double x) { return std::acos(x); };
    // atan2(x, 1.0) gives the same angle as atan(x).
    t[at(Function::atan)] = [](double x) { return std::atan2(x, 1.0); };
    // copysign gives the result the sign of x, so -0.0 maps to -0.0.
    t[at(Function::sinh)] = [](double x) { return std::copysign(std::fabs((std::exp(x) - std::exp(-x)) / 2), x); };
    t[at(Function::cosh)] = [](double x) { return (std::exp(x) + std::exp(-x)) / 2; };
    t[at(Function::tanh)] = [](double x) { return std::tanh(x); };
    t[at(Function::floor)] = [](double x) { return std::floor(x); };
    t[at(Function::ceil)] = [](double x) { return std::ceil(x); };
    t[at(Function::round)] = [](double x) { return std::round(x); };
    t[at(Function::trunc)] = [](double x) { return std::trunc(x); };
    t[at(Function::ln)] = [](double x) { return std::log(x); };
    // ln, log and loge all give the natural logarithm.
    t[at(Function::log)] = [](double x) { return std::log(x); };
    t[at(Function::loge)] = [](double x) { return std::log(x); };
    t[at(Function::log2)] = [](double x) { return std::log(x) / 0.6931471805599453; };
    t[at(Function::log10)] = [](double x) { return std::log(x) / 2.302585092994046; };
    t[at(Function::exp)] = [](double x) { return std::exp(x); };
    t[at(Function::exp2)] = [](double x) { return std::exp2(x); };
    t[at(Function::exp10)] = [](double x) { return std::pow(10.0, x); };
    t[at(Function::sign)] = sign_of;
    // Limits x to [0, 1]; NaN fails x > 0 and gives 0.
    t[at(Function::saturate)] = [](double x) { return x > 0 ? (x < 1 ? x : 1.0) : 0.0; };
    t[at(Function::inversesqrt)] = [](double x) { return std::pow(x, -0.5); };
    return t;
}

constexpr Builtin_Table<Binary_Proc> make_binary() {
    Builtin_Table<Binary_Proc> t{};
    // x equal to edge gives 1, and a NaN x also gives 1, since x < edge is false.
    t[at(Function::step)] = [](double edge, double x) { return x < edge ? 0.0 : 1.0; };
    t[at(Function::min)] = min_of;
    t[at(Function::max)] = max_of;
    t[at(Function::pow)] = [](double a, double b) { return std::pow(a, b); };
    t[at(Function::atan2)] = [](double y, double x) { return std::atan2(y, x); };
    t[at(Function::rand_range)] = rand_range;
    // Scales a standard normal draw by deviation and shifts it by mean.
    t[at(Function::norm_rand_args)] = [](double mean, double deviation) { return mean + deviation * standard_normal(); };
    return t;
}

constexpr Builtin_Table<Ternary_Proc> make_ternary() {
    Builtin_Table<Ternary_Proc> t{};
    // clamp(5, 0, 1): max_of(5, 0) is 5, then min_of(5, 1) is 1. A NaN x yields lo, because max_of
    // returns its second operand.
    t[at(Function::clamp)] = [](double x, double lo, double hi) { return min_of(max_of(x, lo), hi); };
    // w = 1 gives a and w = 0 gives b; lerp(2, 4, 0.25) = 0.5 + 3 = 3.5.
    t[at(Function::lerp)] = [](double a, double b, double w) { return a * w + (1 - w) * b; };
    t[at(Function::min3)] = [](double a, double b, double c) { return min_of(min_of(a, b), c); };
    t[at(Function::max3)] = [](double a, double b, double c) { return max_of(max_of(a, b), c); };
    return t;
}

// Row n lists, for a call with n arguments, the Function a name is renamed to; resolve_alias
// treats an entry equal to Function::_invalid as no renaming.
constexpr std::array<std::array<Function, function_count>, 4> make_function_by_arity() {
    std::array<std::array<Function, function_count>, 4> t{};
    t[0][at(Function::normal)] = Function::norm_rand;
    t[0][at(Function::gaussian)] = Function::norm_rand;
    t[1][at(Function::invsqrt)] = Function::inversesqrt;
    t[1][at(Function::isqrt)] = Function::inversesqrt;
    // min or max with a single argument simply returns that argument.
    t[1][at(Function::min)] = Function::pass;
    t[1][at(Function::max)] = Function::pass;
    // rand with two arguments becomes a draw in a range, and atan with two becomes atan2.
    t[2][at(Function::rand)] = Function::rand_range;
    t[2][at(Function::norm_rand)] = Function::norm_rand_args;
    t[2][at(Function::normal)] = Function::norm_rand_args;
    t[2][at(Function::gaussian)] = Function::norm_rand_args;
    t[2][at(Function::atan)] = Function::atan2;
    t[3][at(Function::min)] = Function::min3;
    t[3][at(Function::max)] = Function::max3;
    t[3][at(Function::mix)] = Function::lerp;
    return t;
}

struct Constant {
    std::string_view name;
    double value;
};

// Several spellings map to each value, including Greek letters.
constexpr Constant constants[] = {
    {"pi", std::numbers::pi},   {"Pi", std::numbers::pi},       {"PI", std::numbers::pi},
    {"\u03c0", std::numbers::pi},  // π
    {"tau", 2 * std::numbers::pi}, {"Tau", 2 * std::numbers::pi}, {"TAU", 2 * std::numbers::pi},
    {"\u03c4", 2 * std::numbers::pi},  // τ
    {"phi", std::numbers::phi}, {"Phi", std::numbers::phi},     {"PHI", std::numbers::phi},
    {"\u03c6", std::numbers::phi},  // φ
    {"\u03d5", std::numbers::phi},  // ϕ
    {"e", std::numbers::e},     {"E", std::numbers::e},
};

}  // namespace

const Builtin_Table<Nullary_Proc> nullary_builtins = make_nullary();
const Builtin_Table<Unary_Proc> unary_builtins = make_unary();
const Builtin_Table<Binary_Proc> binary_builtins = make_binary();
const Builtin_Table<Ternary_Proc> ternary_builtins = make_ternary();
const std::array<std::array<Function, function_count>, 4> function_by_arity = make_function_by_arity();

Function resolve_alias(Function function, size_t argument_count) {
    // Counts of four or more have no row, so the function is kept.
    if (argument_count >= function_by_arity.size()) return function;
    const Function alias = function_by_arity[argument_count][at(function)];
    // min with 3 arguments becomes min3; with 2 arguments its entry is unset, so min stays.
    return alias == Function::_invalid ? function : alias;
}

std::optional<double> call_builtin(Function function, std::span<const double> a) {
    const size_t i = at(function);
    // The argument count picks the table. min called with three arguments finds nothing here,
    // since only min3 sits in the three-argument table.
    switch (a.size()) {
    case 0:
        if (nullary_builtins[i]) return nullary_builtins[i]();
        break;
    case 1:
        if (unary_builtins[i]) return unary_builtins[i](a[0]);
        break;
    case 2:
        if (binary_builtins[i]) return binary_builtins[i](a[0], a[1]);
        break;
    case 3:
        if (ternary_builtins[i]) return ternary_builtins[i](a[0], a[1], a[2]);
        break;
    default:
        break;
    }
    // Also reached for four or more arguments.
    return std::nullopt;
}

std::optional<double> constant_value(std::string_view name) {
    // Linear search with an exact, case-sensitive comparison; the first match wins.
    for (const Constant& c : constants)
        if (c.name == name) return c.value;
    return std::nullopt;
}

}  // namespace expr_lang
