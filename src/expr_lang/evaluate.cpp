// The parser evaluates while it parses: every operator is applied and every call carried
// out as soon as its operands are read. Errors do not stop the parse; the first message
// is kept and reported at the end.

#include <array>
#include <cmath>
#include <span>

#include "binser/names.h"
#include "expr_lang/builtins.h"
#include "expr_lang/expr_lang.h"
#include "expr_lang/tokenizer.h"

namespace expr_lang {

namespace {

constexpr size_t max_call_arguments = 8;
// Far beyond any hand-written formula, and far below what the stack can hold: a pasted
// or stored text of thousands of "(" or "-" must fail, not overflow the stack.
constexpr int max_depth = 256;

int precedence(Token kind) {
    switch (kind) {
    case Token::Add:
    case Token::Sub: return 1;
    case Token::Mul:
    case Token::Quo:
    case Token::Rem: return 2;
    case Token::Pow: return 3;
    default: return 0;
    }
}

bool is_number(const Value& v) { return std::holds_alternative<double>(v); }

// |a| - n|b| with n the integer nearest |a| / |b|, brought up into [0, |b|), signed like a.
double remainder_like_left(double a, double b) {
    const double m = std::fabs(a), d = std::fabs(b);
    double r = m - std::round(m / d) * d;
    if (r < 0) r += d;
    return a < 0 ? -r : r;
}

Value combine(Tokenizer& t, Token op, const Value& left, const Value& right) {
    if (!is_number(left)) return left;
    if (!is_number(right)) return right;
    const double a = std::get<double>(left), b = std::get<double>(right);
    switch (op) {
    case Token::Add: return a + b;
    case Token::Sub: return a - b;
    case Token::Mul: return a * b;
    case Token::Quo:
    case Token::Rem:
        if (b == 0) {
            record_error(t, "failed binary value calculation");
            return {};
        }
        return op == Token::Quo ? a / b : remainder_like_left(a, b);
    case Token::Pow: return std::pow(a, b);
    default: return {};
    }
}

Value parse_binary_expr(Tokenizer& t, int min_precedence);

Value parse_identifier(Tokenizer& t, std::string_view name) {
    if (const auto function = binser::enum_from_name<Function>(name)) {
        if (*function == Function::_invalid) return {};
        return *function;
    }
    if (const auto constant = constant_value(name)) return *constant;
    if (t.resolve) return t.resolve(name, t.user_data);
    return {};
}

Value call(Tokenizer& t, const Value& callee, std::span<const double> arguments) {
    const size_t n = arguments.size();
    if (const Function* f = std::get_if<Function>(&callee)) {
        const Function target = resolve_alias(*f, n);
        if (const auto result = call_builtin(target, arguments)) return *result;
        record_error(t, "invalid function used '{}' with {} argument{}", binser::enum_name(target), n,
                     n == 1 ? "" : "s");
        return {};
    }
    if (is_number(callee) && n == 1) return std::get<double>(callee) * arguments[0];  // 2(3) is 6
    record_error(t, "invalid use of call");
    return {};
}

// Reads "(" arguments ")" after a callee and carries out the call.
Value parse_call(Tokenizer& t, const Value& callee) {
    next_token(t);  // "("
    std::array<double, max_call_arguments> arguments;
    size_t count = 0;
    bool too_many_reported = false;
    while (t.token.kind != Token::Close_Paren && t.token.kind != Token::Eof) {
        const Value argument = parse_binary_expr(t, 1);
        if (!is_number(argument)) record_error(t, "expected a number as function call argument");
        if (count < max_call_arguments) {
            arguments[count++] = is_number(argument) ? std::get<double>(argument) : 0.0;
        } else if (!too_many_reported) {
            record_error(t, "maximum number of arguments met for function call, maximum is {}", max_call_arguments);
            too_many_reported = true;
        }
        if (t.token.kind != Token::Comma) break;
        next_token(t);
    }
    if (t.token.kind != Token::Close_Paren) record_error(t, "expected ), got {}", t.token.text);
    next_token(t);
    return call(t, callee, std::span<const double>(arguments.data(), count));
}

Value parse_operand_at_depth(Tokenizer& t);

Value parse_operand(Tokenizer& t) {
    if (t.depth >= max_depth) {
        record_error(t, "expression nested too deeply, maximum is {}", max_depth);
        skip_to_end(t);
        return {};
    }
    ++t.depth;
    Value v = parse_operand_at_depth(t);
    --t.depth;
    return v;
}

Value parse_operand_at_depth(Tokenizer& t) {
    const Token_Info token = t.token;
    if (token.kind == Token::Add || token.kind == Token::Sub) {
        // The sign covers the whole operand, calls included, and binds tighter than ^.
        next_token(t);
        Value v = parse_operand(t);
        if (!is_number(v)) {
            record_error(t, "invalid value for unary operator {}", token.text);
            return v;
        }
        return token.kind == Token::Sub ? Value(-std::get<double>(v)) : v;
    }
    Value v;
    switch (token.kind) {
    case Token::Integer:
    case Token::Float:
        if (const auto number = token_number(t, token)) v = *number;
        next_token(t);
        break;
    case Token::Ident:
        next_token(t);
        v = parse_identifier(t, token.text);
        break;
    case Token::Open_Paren:
        next_token(t);
        v = parse_binary_expr(t, 1);
        next_token(t);  // the ")", or whatever stands in its place
        break;
    default: return {};
    }
    while (t.token.kind == Token::Open_Paren) v = parse_call(t, v);
    return v;
}

Value parse_binary_expr(Tokenizer& t, int min_precedence) {
    Value left = parse_operand(t);
    for (int p = precedence(t.token.kind); p >= min_precedence; --p) {
        while (precedence(t.token.kind) == p) {
            const Token op = t.token.kind;
            next_token(t);
            const Value right = parse_binary_expr(t, p + 1);
            left = combine(t, op, left, right);
        }
    }
    return left;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_identifier_char(char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '[' || c == ']' || c == '_';
}
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A letter, then perhaps blanks, then "(": the text calls a function, so its commas
// separate arguments; otherwise they are decimal commas. A name that ends in a digit counts
// too, so atan2(1, 1) and min3(3, 1, 2) keep their commas, while 2(3,4) stays a product.
bool has_function_call(std::string_view text) {
    for (size_t open = 0; open < text.size(); ++open) {
        if (text[open] != '(') continue;
        size_t end = open;
        while (end > 0 && is_blank(text[end - 1])) --end;
        if (end == 0) continue;
        if (is_ascii_letter(text[end - 1])) return true;
        if (text[end - 1] < '0' || text[end - 1] > '9') continue;
        size_t begin = end;
        while (begin > 0 && is_identifier_char(text[begin - 1])) --begin;
        if (is_ascii_letter(text[begin])) return true;
    }
    return false;
}

}  // namespace

Evaluation evaluate(std::string_view text, Resolve_Proc resolve, void* user_data) {
    // Only a text with a decimal comma needs a copy.
    std::string with_points;
    if (text.find(',') != text.npos && !has_function_call(text)) {
        with_points = text;
        for (char& c : with_points)
            if (c == ',') c = '.';
        text = with_points;
    }

    Tokenizer t;
    t.resolve = resolve;
    t.user_data = user_data;
    start(t, text);
    const Value result = parse_binary_expr(t, 1);

    Evaluation e;
    if (const double* number = std::get_if<double>(&result)) {
        const double v = *number == 0 ? 0.0 : *number;  // -0 reads as 0
        e.finite = std::isfinite(v);
        if (e.finite && t.error_count == 0) {
            e.value = v;
            return e;
        }
    }
    e.error = t.error_count > 0 ? t.error : "invalid expression";
    return e;
}

}  // namespace expr_lang
