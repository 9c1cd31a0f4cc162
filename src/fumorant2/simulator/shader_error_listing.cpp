/*
 * Finds the failing line number in a driver's compile log and prints a numbered window of the
 * shader text around it. The failing line's number is shown in red and its text in bold, using
 * ANSI escape codes.
 */
#include "fumorant2/simulator/shader_error_listing.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <vector>

namespace fumorant_simulator {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the first colon that has a digit before it and digits then '(' after it. For example,
// "0:12(5): error" gives 12. A number too large for int leaves 0.
std::optional<int> mesa_line(std::string_view log) {
    for (size_t colon = log.find(':'); colon != std::string_view::npos; colon = log.find(':', colon + 1)) {
        if (colon == 0 || !is_digit(log[colon - 1])) continue;
        size_t end = colon + 1;
        while (end < log.size() && is_digit(log[end])) ++end;
        if (end == colon + 1 || end >= log.size() || log[end] != '(') continue;
        int line = 0;
        std::from_chars(log.data() + colon + 1, log.data() + end, line);
        return line;
    }
    return std::nullopt;
}

// Reads from the first '(' to the next ')'. For example, "0(27) : error" gives 27, and non-numeric
// text between the brackets gives 0.
std::optional<int> nvidia_line(std::string_view log) {
    size_t open = log.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = log.find(')', open);
    if (close == std::string_view::npos) return std::nullopt;
    int line = 0;
    auto [end, error] = std::from_chars(log.data() + open + 1, log.data() + close, line);
    if (error != std::errc() || end != log.data() + close) return 0;
    return line;
}

}  // namespace

std::optional<int> compile_error_line(std::string_view info_log, bool nvidia) {
    // The Mesa form is tried first, even on NVIDIA.
    if (std::optional<int> line = mesa_line(info_log)) return line;
    if (nvidia) return nvidia_line(info_log);
    return std::nullopt;
}

std::string compile_error_listing(std::string_view text, std::optional<int> line) {
    std::vector<std::string_view> lines;
    // Splits the text on '\n' and drops a trailing '\r' from each line. A final newline adds no
    // empty line.
    while (!text.empty()) {
        size_t newline = text.find('\n');
        std::string_view l = text.substr(0, newline);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    int first = 1;
    int last = int(lines.size());
    if (line) {
        first = std::max(1, *line - 4);
        last = std::min(last, *line + 5);
    }
    std::string out;
    for (int n = first; n <= last; ++n) {
        std::string number = fmt::format("{: 4d} ", n);
        std::string_view l = lines[size_t(n - 1)];
        if (line && n == *line) {
            out += fmt::format("\x1b[31m{}\x1b[0m | \x1b[1m{}\x1b[0m\n", number, l);
        } else {
            out += fmt::format("{} | {}\n", number, l);
        }
    }
    return out;
}

}  // namespace fumorant_simulator
