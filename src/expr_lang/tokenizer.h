#pragma once
// The scanner of the expression language: characters (UTF-8) to tokens, with the error
// record that the parser shares.

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expr_lang/expr_lang.h"

namespace expr_lang {

struct Token_Info {
    Token kind = Token::Illegal;
    std::string_view text;  // a view into the tokenizer's text
};

struct Tokenizer {
    std::string_view text;
    size_t offset = 0;       // of the current character
    size_t read_offset = 0;  // of the next one
    int32_t ch = -1;         // current code point; -1 at the end
    uint16_t error_count = 0;
    std::string error;  // the first error's message
    Token_Info token;
    Resolve_Proc resolve = nullptr;
    void* user_data = nullptr;
    int depth = 0;  // operands being parsed, one inside the other
};

// Starts on the text: reads the first character (skipping a leading byte-order mark) and
// the first token.
void start(Tokenizer& t, std::string_view text);

// Reads the next token into t.token.
void next_token(Tokenizer& t);

// Gives up on the rest of the text: from now on every token is the end.
void skip_to_end(Tokenizer& t);

template <typename... Args>
void record_error(Tokenizer& t, fmt::format_string<Args...> format, Args&&... args) {
    if (t.error_count == 0) t.error = fmt::format(format, std::forward<Args>(args)...);
    if (t.error_count < UINT16_MAX) ++t.error_count;  // saturates, so errors never wrap to none
}

// The value of an Integer or Float token; records an error and gives nothing when the
// text is no valid number.
std::optional<double> token_number(Tokenizer& t, const Token_Info& token);

}  // namespace expr_lang
