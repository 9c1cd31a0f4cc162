/*
 * Parses FGA text into a newly allocated FGA record. fga_parse cuts the text into lines and hands
 * each non-blank one to Parser::take_line. take_line splits a line into three numbers and passes
 * through its states in order: the first line sets the cell counts and allocates the vector
 * storage, the next two set the bounds, and every later line fills the next cell. Fields are
 * trimmed with space_prefix and space_suffix, which know multi-byte UTF-8 white space. On any
 * error the partial record is freed and the message names the line; fga_read does the same for a
 * whole stream and logs the message.
 */
#include "assetry/fga.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include <fmt/format.h>

#include "runtime/log.h"

namespace assetry {

namespace {

// Length of the UTF-8 white-space character at the start of s, or 0.
size_t space_prefix(std::string_view s) {
    // An empty view has no prefix; after this s[0] is safe to read.
    if (s.empty()) return 0;
    unsigned char c = s[0];
    // Covers the ASCII space and the control characters tab through carriage return.
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    auto starts = [&](std::string_view p) { return s.substr(0, p.size()) == p; };
    // Fixed byte sequences are matched at the start of s by plain comparison, so a sequence cut
    // short by the end of s never matches.
    if (starts("\xC2\x85") || starts("\xC2\xA0")) return 2;
    if (starts("\xE1\x9A\x80") || starts("\xE2\x80\xA8") || starts("\xE2\x80\xA9") || starts("\xE2\x80\xAF") ||
        starts("\xE2\x81\x9F") || starts("\xE3\x80\x80"))
        return 3;
    if (s.size() >= 3 && c == 0xE2 && (unsigned char)s[1] == 0x80 && (unsigned char)s[2] >= 0x80 &&
        (unsigned char)s[2] <= 0x8A)
        return 3;  // U+2000 to U+200A
    return 0;
}

// Length of the UTF-8 white-space character at the end of s, or 0.
size_t space_suffix(std::string_view s) {
    // Tries tails of one, two and three bytes; a tail counts only when the whole tail is a single
    // white-space character, so a string ending in an ASCII space returns 1 at the first try.
    for (size_t n = 1; n <= 3 && n <= s.size(); ++n)
        if (space_prefix(s.substr(s.size() - n)) == n) return n;
    return 0;
}

std::string_view trim(std::string_view s) {
    while (size_t n = space_prefix(s)) s.remove_prefix(n);
    while (size_t n = space_suffix(s)) s.remove_suffix(n);
    return s;
}

// The whole field as a decimal number; a leading "+" is allowed like a "-".
bool parse_number(std::string_view field, float* out) {
    // The "+" is dropped only when a digit or other non-sign follows, so "+-1" and "++1" keep it
    // and then fail in from_chars; a lone "+" is too short to be stripped and fails too.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must use the whole field, so "1.5x" fails; an empty field fails as well.
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) return false;
    *out = float(value);
    return true;
}

struct Parser {
    FGA* record = nullptr;
    // Rises by one per accepted line and stays at 3 once the vector lines begin.
    int state = 0;  // 0 header, 1 minimum, 2 maximum, 3 vectors
    int64_t cells = 0;
    int64_t filled = 0;
    // Counts every line of the text, blank ones included, so messages match the file's own line
    // numbers.
    int64_t line = 0;
    std::string* error = nullptr;

    bool fail(std::string_view what) {
        *error = fmt::format("line {}: {}", line, what);
        return false;
    }

    bool header(const float v[3]) {
        int64_t product = 1;
        for (int i = 0; i < 3; ++i) {
            // The negated comparisons also catch NaN, since any comparison with NaN is false.
            if (!(std::trunc(v[i]) == v[i])) return fail("a cell count that is not a whole number");
            if (!(v[i] >= 1.0f && v[i] <= float(FGA_MAX_CELLS))) return fail("a cell count below 1 or too large");
            record->size[i] = int64_t(v[i]);
            product *= record->size[i];  // each factor is at most 2^27 and checked at once
            if (product > FGA_MAX_CELLS) return fail("more cells than a vector field may have");
        }
        cells = product;
        // Four zeroed floats per cell: a 2, 1, 1 header gives 2 cells and 8 floats.
        auto* vectors = static_cast<float*>(std::calloc(size_t(cells) * 4, sizeof(float)));
        if (vectors == nullptr) return fail("out of memory for the cells");
        record->vectors = {vectors, size_t(cells) * 4};
        return true;
    }

    bool take_line(std::string_view text) {
        std::string_view fields[4];
        int count = 0;
        // At most four fields are taken; a fourth that is empty lets "1, 2, 3," pass.
        for (size_t start = 0; count < 4;) {
            size_t comma = text.find(',', start);
            fields[count++] = trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (count < 3) return fail("fewer than three values");
        if (count == 4 && !fields[3].empty()) return fail("more than three values");
        float v[3];
        for (int i = 0; i < 3; ++i)
            if (!parse_number(fields[i], &v[i])) return fail(fmt::format("\"{}\" is not a number", fields[i]));
        // States 0 to 2 return here; any later state drops through to store a vector.
        switch (state++) {
            case 0: return header(v);
            case 1: std::copy(v, v + 3, record->bounds_min); return true;
            case 2: std::copy(v, v + 3, record->bounds_max); return true;
        }
        // Holds the state at 3 so repeated increments never grow it.
        state = 3;
        // With cells 2, a third vector line fails here.
        if (filled == cells) return fail("more vector lines than cells");
        float* cell = record->vectors.data() + filled * 4;
        std::copy(v, v + 3, cell);
        cell[3] = 1.0f;
        filled += 1;
        return true;
    }
};

}  // namespace

bool fga_parse(std::string_view text, FGA** out, std::string* error) {
    *out = nullptr;
    auto* record = new (std::nothrow) FGA{};
    // An allocation failure returns false without writing to error.
    if (record == nullptr) return false;
    Parser parser{record, 0, 0, 0, 0, error};
    // Text with no non-blank line yields a record with zero sizes and no vectors.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        parser.line += 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // fail has already written the message; the partial record and its vectors are released.
        if (!parser.take_line(line)) {
            fga_free(record);
            return false;
        }
    }
    *out = record;
    return true;
}

bool fga_read(Context*, vfsys::Stream stream, uint64_t, void** data) {
    *data = nullptr;
    // The whole stream is held in memory and viewed as text without copying.
    std::optional<std::vector<uint8_t>> bytes = vfsys::stream_read_all(stream);
    if (!bytes) return false;
    std::string error;
    FGA* record = nullptr;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!fga_parse(text, &record, &error)) {
        runtime::log_warn("FGA {}: {}", stream->path, error);
        return false;
    }
    *data = record;
    return true;
}

// Never accepting a file keeps FGA out of probing; it is read only when asked for by name.
bool fga_test(Context*, vfsys::Stream) { return false; }

void fga_free(FGA* record) {
    if (record == nullptr) return;
    // std::free matches the calloc in Parser::header, and a record without a header holds a null
    // pointer, which free accepts.
    std::free(record->vectors.data());
    delete record;
}

// Adapts fga_free to the untyped signature the format tables use.
void fga_free_untyped(Context*, void* record) { fga_free(static_cast<FGA*>(record)); }

}  // namespace assetry
