/*
 * Drives evaluate through its public entry and checks both results and exact error messages. Value
 * cases go through expect_values and failures through expect_errors. Two resolvers supply caller
 * identifiers: one names a NaN, the other reads a two-double array passed as user data. The random
 * tests seed the thread generator first, so each run draws the same sequence and the statistical
 * bounds are checked against fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "expr_lang/expr_lang.h"
#include "runtime/context.h"

namespace {

using expr_lang::evaluate;

// A text and the number evaluate must give for it, with no error.
struct Value_Case {
    const char* text;
    double expected;
};

// An ASSERT failure returns from this helper, skipping the rest of the list, because std::get
// below would throw on an empty value.
void expect_values(std::initializer_list<Value_Case> cases) {
    for (const Value_Case& c : cases) {
        const expr_lang::Evaluation e = evaluate(c.text);
        ASSERT_TRUE(std::holds_alternative<double>(e.value)) << c.text << ": " << e.error;
        EXPECT_TRUE(e.finite) << c.text;
        EXPECT_EQ(e.error, "") << c.text;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so expectations computed another
        // way, such as std::numbers::pi / 4 for atan2(1, 1), still match.
        EXPECT_DOUBLE_EQ(std::get<double>(e.value), c.expected) << c.text;
    }
}

// A text and the exact first message it must report.
struct Error_Case {
    const char* text;
    const char* message;
};

// A failed evaluation must leave value empty, whatever finite says, and keep only the first
// message recorded.
void expect_errors(std::initializer_list<Error_Case> cases) {
    for (const Error_Case& c : cases) {
        const expr_lang::Evaluation e = evaluate(c.text);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(e.value)) << c.text;
        EXPECT_EQ(e.error, c.message) << c.text;
    }
}

// Each precedence level parses its right side one level higher, so equal operators group to the
// left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64, not 512. A leading sign is applied inside the operand, so
// -2 ^ 2 is (-2) ^ 2 = 4.
TEST(ExprLang, PrecedenceAssociativityAndSigns) {
    expect_values({
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"2 ^ 3 ^ 2", 64},  // ^ is left-associative
        {"2 ** 3 ** 2", 64},
        {"2 * 3 ^ 2", 18},
        {"2 ^ 2 * 3 ^ 2", 36},
        {"10 - 4 - 3", 3},
        {"64 / 4 / 2", 8},
        {"1 * 2 + 3 * 4 ^ 2 * 2", 98},
        {"-2 ^ 2", 4},  // the sign binds tighter than ^
        {"--3", 3},
        {"+-3", -3},
        {"-sin(0) + 1", 1},
        {"2 - -2", 4},
        {"\t1 +\n2\r\n", 3},
    });
}

// Traced through remainder_like_left: for -10 % 3, 10 - round(3.33) * 3 = 1, signed like the left
// side gives -1. For 5.5 % 2, 5.5 - round(2.75) * 2 = -0.5, raised by 2 to 1.5.
TEST(ExprLang, RemainderTakesTheSignOfTheLeftSide) {
    expect_values({
        {"10 % 3", 1},
        {"-10 % 3", -1},
        {"10 % -3", 1},
        {"-10 % -3", -1},
        {"5.5 % 2", 1.5},
        {"-5.5 % 2", -1.5},
        {"9 % 3", 0},
        {"2 % 8", 2},
    });
}

// 9223372036854775807 and 0x7FFFFFFFFFFFFFFF are the largest integer literals accepted; one more
// fails (see the overflow test).
TEST(ExprLang, NumberNotations) {
    expect_values({
        {"0x1F", 31},
        {"0X1f", 31},
        {"0b101", 5},
        {"0B1_01", 5},
        {"0o17", 15},
        {"0O17", 15},
        {"1_000", 1000},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"1e+2", 100},
        {".5", 0.5},
        {"1.", 1},
        {"1_000.2_5", 1000.25},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807.0},
        {"0x7FFFFFFFFFFFFFFF", 9223372036854775807.0},
    });
}

// In "2(3,4)" the character before "(" is a digit and the name scan reaches no letter, so every
// comma becomes a point: 2(3.4) = 6.8. In the last case a call is found, so max3 gets three
// arguments: 3 + 5 = 8.
TEST(ExprLang, DecimalCommaOnlyWithoutFunctionCalls) {
    expect_values({
        {"1,5", 1.5},
        {"max(1,5)", 5},
        {"max (1,5)", 5},
        {"2(3,4)", 6.8},  // no letter before "(": the comma is a decimal point
        {"1,5 * 2", 3},
        // a name ending in a digit calls a function just as well
        {"atan2(1, 1)", std::numbers::pi / 4},
        {"min3(3, 1, 2)", 1},
        {"log2 (8) + max3(1,5, 2)", 8},
    });
}

// A number followed by one parenthesized argument multiplies, and calls chain left to right:
// 2(3)(4) is 6 * 4 = 24.
TEST(ExprLang, ImplicitMultiplication) {
    expect_values({
        {"2(3)", 6},
        {"(1+1)(4)", 8},
        {"2(3)(4)", 24},
        {"pi(2)", 2 * std::numbers::pi},
    });
}

TEST(ExprLang, ConstantsAndTheirSpellings) {
    expect_values({
        {"pi", std::numbers::pi},
        {"Pi", std::numbers::pi},
        {"PI", std::numbers::pi},
        {"\u03c0", std::numbers::pi},
        {"tau", 2 * std::numbers::pi},
        {"TAU", 2 * std::numbers::pi},
        {"\u03c4", 2 * std::numbers::pi},
        {"phi", 1.618033988749895},
        {"\u03c6", 1.618033988749895},
        {"\u03d5", 1.618033988749895},
        {"e", std::numbers::e},
        {"E", std::numbers::e},
        {"2*pi", 6.283185307179586},
    });
    // "pI" is no constant and there is no resolver, so it is empty and gives the generic message.
    // "Sin" is no function name, so calling the empty value reports a misused call.
    expect_errors({{"pI", "invalid expression"}, {"Sin(0)", "invalid use of call"}});
}

// lerp and mix weight the first operand by the third argument: 10 * 0.25 + 20 * 0.75 = 17.5, so a
// weight of 1 gives 10 and 0 gives 20.
TEST(ExprLang, BuiltinFunctionsByFamily) {
    expect_values({
        // one argument
        {"pass(4)", 4},
        {"abs(-2.5)", 2.5},
        {"sqrt(16)", 4},
        {"cbrt(27)", 3},
        {"sin(pi/2)", 1},
        {"cos(0)", 1},
        {"tan(pi/4)", 1},
        {"asin(1)", std::numbers::pi / 2},
        {"acos(1)", 0},
        {"atan(1)", std::numbers::pi / 4},
        {"sinh(1)", std::sinh(1.0)},
        {"sinh(-1)", std::sinh(-1.0)},
        {"cosh(1)", std::cosh(1.0)},
        {"tanh(0.5)", std::tanh(0.5)},
        {"floor(-1.5)", -2},
        {"ceil(-1.5)", -1},
        {"round(2.5)", 3},
        {"round(-2.5)", -3},
        {"trunc(-1.7)", -1},
        {"ln(e)", 1},
        {"log(e)", 1},
        {"loge(e^2)", 2},
        {"log2(8)", 3},
        {"log10(1000)", 3},
        {"exp(1)", std::numbers::e},
        {"exp2(10)", 1024},
        {"exp10(3)", 1000},
        {"sign(-3)", -1},
        {"sign(-0.5)", -1},
        {"sign(2)", 1},
        {"sign(0)", 0},
        {"saturate(2)", 1},
        {"saturate(-1)", 0},
        {"saturate(0.25)", 0.25},
        {"inversesqrt(4)", 0.5},
        {"invsqrt(4)", 0.5},
        {"isqrt(16)", 0.25},
        {"min(4)", 4},
        {"max(5)", 5},
        // two arguments
        {"step(1, 0.5)", 0},
        {"step(1, 1)", 1},
        {"min(3, 1)", 1},
        {"max(3, 1)", 3},
        {"pow(2, 10)", 1024},
        {"atan2(1, 1)", std::numbers::pi / 4},
        {"atan(1, -1)", std::atan2(1.0, -1.0)},
        {"atan2(0, -1)", std::numbers::pi},
        // three arguments
        {"min(3, 1, 2)", 1},
        {"max(3, 1, 2)", 3},
        {"min3(3, 1, 2)", 1},
        {"max3(3, 5, 2)", 5},
        {"clamp(5, 0, 2)", 2},
        {"clamp(-5, 0, 2)", 0},
        {"clamp(1.5, 0, 2)", 1.5},
        {"mix(10, 20, 0.25)", 17.5},
        {"lerp(10, 20, 1)", 10},
        {"lerp(10, 20, 0)", 20},
        {"lerp(10, 20, 0.25)", 17.5},
    });
}

// A resolver that names a NaN, for the NaN rules of min, max and clamp.
expr_lang::Value resolve_nan(std::string_view name, void*) {
    // Any other name stays empty, which makes the whole evaluation fail.
    if (name == "x") return std::nan("");
    return {};
}

// Results are compared exactly: a NaN operand or bound is ignored rather than carried, so
// clamp(1.5, x, 1) keeps only the upper bound 1.
TEST(ExprLang, MinMaxAndClampTakeTheOtherOperandForNaN) {
    for (const Value_Case& c : std::initializer_list<Value_Case>{
             {"min(x, 3)", 3}, {"max(x, 3)", 3}, {"clamp(x, 1, 2)", 1}, {"clamp(1.5, x, 1)", 1}, {"min(x, 4, 2)", 2}, {"saturate(x)", 0}}) {
        const auto e = evaluate(c.text, resolve_nan, nullptr);
        ASSERT_TRUE(e.finite) << c.text << ": " << e.error;
        EXPECT_EQ(std::get<double>(e.value), c.expected) << c.text;
    }
}

// A uniform draw on [0, 1) has mean 1/2 and variance 1/12; gaussian(10, 2) is checked for mean 10
// and deviation 2.
TEST(ExprLang, RandomFunctionsDrawFromTheThreadGenerator) {
    runtime::context().random.seed(1234);
    double sum = 0, sum_sq = 0, normal_sum = 0, normal_sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double u = std::get<double>(evaluate("rand()").value);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
        sum_sq += u * u;
        // rand with two arguments must stay in [2, 5), the upper end excluded as for rand().
        const double r = std::get<double>(evaluate("rand(2, 5)").value);
        ASSERT_GE(r, 2.0);
        ASSERT_LT(r, 5.0);
        const double g = std::get<double>(evaluate("gaussian(10, 2)").value);
        normal_sum += g;
        normal_sq += g * g;
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_NEAR(sum_sq / n - (sum / n) * (sum / n), 1.0 / 12, 0.005);
    const double mean = normal_sum / n;
    EXPECT_NEAR(mean, 10, 0.05);
    EXPECT_NEAR(std::sqrt(normal_sq / n - mean * mean), 2, 0.05);
    // The normal aliases take either zero or two arguments.
    for (const char* text : {"norm_rand()", "normal()", "gaussian()", "norm_rand(0, 1)", "normal(0, 1)"})
        EXPECT_TRUE(evaluate(text).finite) << text;
}

// 400000 draws give enough tail samples to exercise the layer-0 branch of the ziggurat.
TEST(ExprLang, StandardNormalHasUnitDeviationAndReachesTheTail) {
    runtime::context().random.seed(99);
    const int n = 400000;
    double sum = 0, sum_sq = 0;
    int beyond_tail = 0, within_one = 0;
    for (int i = 0; i < n; ++i) {
        const double g = std::get<double>(evaluate("norm_rand()").value);
        sum += g;
        sum_sq += g * g;
        // The same tail start as the ziggurat uses, so this counts draws that came from the tail
        // branch.
        beyond_tail += std::fabs(g) > 3.442619855899;
        within_one += std::fabs(g) < 1;
    }
    EXPECT_NEAR(sum / n, 0, 0.01);
    EXPECT_NEAR(sum_sq / n, 1, 0.01);
    EXPECT_NEAR(double(within_one) / n, 0.682689, 0.004);
    // P(|g| > 3.4426) is about 0.000576: about 230 of 400000.
    EXPECT_GT(beyond_tail, 150);
    EXPECT_LT(beyond_tail, 320);
}

// user_data must point to at least two doubles. Returning a Function makes "fn" callable like a
// built-in name.
expr_lang::Value resolve_inputs(std::string_view name, void* data) {
    const double* inputs = static_cast<const double*>(data);
    if (name == "input.x[0]") return inputs[0];
    if (name == "b") return inputs[1];
    if (name == "fn") return expr_lang::Function::sqrt;
    return {};
}

TEST(ExprLang, IdentifiersResolveFunctionsThenConstantsThenCaller) {
    double inputs[] = {3, 4};
    const auto v = [&](const char* text) { return evaluate(text, resolve_inputs, inputs); };
    EXPECT_EQ(std::get<double>(v("input.x[0] * b").value), 12);
    EXPECT_EQ(std::get<double>(v("fn(b)").value), 2);
    // pi is found as a constant, so the resolver is never asked for it.
    EXPECT_EQ(std::get<double>(v("pi").value), std::numbers::pi);  // constants before the resolver
    EXPECT_EQ(v("unknown + 1").error, "invalid expression");
}

// Parsing stops after one full expression and leftover tokens are not checked: "1 2" gives 1. A
// missing ")" is skipped silently inside parentheses, unlike in a call.
TEST(ExprLang, TrailingTokensAndMissingParenthesis) {
    expect_values({
        {"3 )", 3},
        {"1 2", 1},
        {"(1 + 2", 3},
        {"-0", 0},
        {"\xEF\xBB\xBF" "4", 4},  // a byte-order mark at the start
    });
    // evaluate turns -0 into 0 because -0 == 0 compares true.
    EXPECT_FALSE(std::signbit(std::get<double>(evaluate("-0").value)));
    EXPECT_FALSE(std::signbit(std::get<double>(evaluate("0 * -1").value)));
}

// Failures without a recorded message, such as NaN, infinite or empty results, report "invalid
// expression". Passing c_str of the NUL text stops at the NUL, leaving "1 + ", which is
// incomplete.
TEST(ExprLang, ErrorsKeepTheFirstMessage) {
    expect_errors({
        {"0x", "expected hexadecimal digits after prefix"},
        {"0b", "expected binary digits after prefix"},
        {"0o9", "expected octal digits after prefix"},
        {"2e", "invalid number"},
        {"1e+", "invalid number"},
        {".", "invalid number"},
        {"sin(1, 2)", "invalid function used 'sin' with 2 arguments"},
        {"rand(1)", "invalid function used 'rand' with 1 argument"},
        {"sin()", "invalid function used 'sin' with 0 arguments"},
        {"clamp(1, 2, 3, 4)", "invalid function used 'clamp' with 4 arguments"},
        {"max(1, 2, 3, 4)", "invalid function used 'max' with 4 arguments"},
        {"pow(1, 2, 3)", "invalid function used 'pow' with 3 arguments"},
        {"min(1,2,3,4,5,6,7,8,9)", "maximum number of arguments met for function call, maximum is 8"},
        {"max(1 2)", "expected ), got 2"},
        {"max(1", "expected ), got "},
        {"sqrt(sin)", "expected a number as function call argument"},
        {"pi(3)(4, 5)", "invalid use of call"},
        {"x(1)", "invalid use of call"},
        {"1/0", "failed binary value calculation"},
        {"5 % 0", "failed binary value calculation"},
        {"-sin", "invalid value for unary operator -"},
        {"+sqrt", "invalid value for unary operator +"},
        {"1 + $", "invalid token found $"},
        {"1 + \u00e9", "invalid token found \u00e9"},
        {"x + 1", "invalid expression"},
        {"sqrt(-1)", "invalid expression"},
        {"0 * log(0)", "invalid expression"},
        {"10^400", "invalid expression"},
        {"1e400", "invalid expression"},
        {"sin", "invalid expression"},
        {"", "invalid expression"},
        {"cbrt(-8)", "invalid expression"},
        {"1 \xFF", "invalid character found \uFFFD"},
        {"1 + \xEF\xBB\xBF" "2", "invalid BOM found"},
        {std::string("1 + \0 2", 7).c_str(), "invalid expression"},
    });
    // The NUL byte needs the length passed explicitly.
    EXPECT_EQ(evaluate(std::string_view("1 + \0" "2", 6)).error, "NUL character found");
}

// In "max(1 2)" the call still runs with its one argument and gives 1, so finite is true although
// the recorded error empties value.
TEST(ExprLang, FiniteSaysWhetherANumberCameOutBeforeTheError) {
    const auto late = evaluate("max(1 2)");
    EXPECT_TRUE(late.finite);  // the call still gave 1
    EXPECT_TRUE(std::holds_alternative<std::monostate>(late.value));
    EXPECT_FALSE(evaluate("1/0").finite);
    EXPECT_FALSE(evaluate("sqrt(-1)").finite);
}

// Integer literals are accumulated in 64 bits: past that they are an error, not a wrapped
// or undefined number.
TEST(ExprLang, OverflowingIntegerLiteralsFail) {
    // A literal one past the signed 64-bit range fails, as do the hex and binary forms of 2^64 - 1
    // and 2^64.
    expect_errors({
        {"9223372036854775808", "integer literal too large"},
        {"99999999999999999999 + 1", "integer literal too large"},
        {"0xFFFFFFFFFFFFFFFF", "integer literal too large"},
        {"0b1" "0000000000000000000000000000000000000000000000000000000000000000", "integer literal too large"},
    });
    // With a point or exponent the literal is read as a float, which has no such limit.
    expect_values({{"99999999999999999999.0", 1e20}, {"1e19", 1e19}});
}

// Every "(" and sign nests the parser one level deeper; a text of thousands of them fails
// with a message instead of overflowing the stack.
TEST(ExprLang, DeepNestingFailsInsteadOfOverflowingTheStack) {
    // 200 parentheses stay under the 256 limit. 255 signs need 256 operand levels, checked at
    // depths 0 to 255, so it just fits, and the odd count gives -1.
    const std::string deep_ok = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(std::get<double>(evaluate(deep_ok).value), 1);
    EXPECT_EQ(std::get<double>(evaluate(std::string(255, '-') + "1").value), -1);
    // Each "(" and each "sin(" adds an operand level, so 300 or more exceed 256. skip_to_end then
    // ends the parse, so even 100000 levels stop at the limit.
    for (const std::string& text : {std::string(100000, '(') + "1", std::string(100000, '-') + "1",
                                    "1 + " + std::string(300, '(') + "1" + std::string(300, ')'),
                                    []() {
                                        std::string s;
                                        for (int i = 0; i < 50000; ++i) s += "sin(";
                                        return s + "1";
                                    }()}) {
        EXPECT_EQ(evaluate(text).error, "expression nested too deeply, maximum is 256") << text.substr(0, 20);
    }
}

}  // namespace
