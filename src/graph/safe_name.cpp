/*
 * Lower-cases ASCII letters, keeps digits, writes "&" and "+" as "and", and turns each run of any
 * other bytes into one "_". A run at the start adds nothing, so the result never begins with "_"
 * but may end with one ("ab!" gives "ab_"), and "a&b" gives "aandb".
 */
#include "graph/safe_name.h"

namespace graph {

std::string safe_name(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            out += char(c);
        } else if (c >= 'A' && c <= 'Z') {
            out += char(c - 'A' + 'a');
        } else if (c == '&' || c == '+') {
            out += "and";
        } else if (!out.empty() && out.back() != '_') {
            // Runs of other bytes, multi-byte characters included, become one separator.
            out += '_';
        }
    }
    return out;
}

}  // namespace graph
