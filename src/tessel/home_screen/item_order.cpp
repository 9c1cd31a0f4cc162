// The orders of the item grids; names in natural order ("Shot 9" before "Shot 10").

#include <algorithm>
#include <charconv>
#include <optional>

#include "tessel/home_screen/home_screen.h"

namespace tessel_home_screen {

namespace {

// Digits are only ASCII '0' to '9'; every other byte, including a '.', counts as text when it
// starts a piece.
bool digit(char c) { return c >= '0' && c <= '9'; }

// Folds only ASCII 'A' to 'Z'; other bytes stay as they are, so letters outside ASCII still
// compare by their bytes.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The next piece of the text from `at`: a number (digits and "."), or a run of
// everything else.
std::string_view next_piece(std::string_view text, size_t& at) {
    // A piece that starts with a digit also takes dots, so "v1.5b" splits into "v", "1.5" and "b".
    // `at` is left at the start of the next piece, and at the end of the text the piece is empty.
    const size_t start = at;
    if (at < text.size() && digit(text[at]))
        while (at < text.size() && (digit(text[at]) || text[at] == '.')) ++at;
    else
        while (at < text.size() && !digit(text[at])) ++at;
    return text.substr(start, at - start);
}

std::optional<double> number(std::string_view piece) {
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // A piece that does not parse whole as a number, such as "1.2.3", gives nothing and is then
    // compared as text.
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) return std::nullopt;
    return value;
}

}  // namespace

bool compare_by_name(const Item& a, const Item& b) {
    const std::string A = lower(a.name), B = lower(b.name);
    size_t i = 0, j = 0;
    // Walks A piece by piece while B advances in step. Once B runs out, its pieces are empty, and
    // an empty q is smaller than any p, so the longer name is not less.
    while (i < A.size()) {
        const std::string_view p = next_piece(A, i), q = next_piece(B, j);
        if (p == q) continue;
        const std::optional<double> x = number(p), y = number(q);
        if (x && y) {
            // "01" and "1": the same number written differently; what follows decides.
            if (*x == *y) continue;
            return *x < *y;
        }
        // A number against text, or two text runs, compare bytewise: "9" < "a" because digits come
        // before letters.
        return p < q;
    }
    // A ran out with every piece equal. A is less only when B has more left, so "shot" < "shot 2",
    // but neither of "shot 01" and "shot 1" is less than the other.
    return j < B.size();
}

bool compare_by_modified_date(const Item& a, const Item& b) { return a.modified < b.modified; }
bool compare_by_creation_date(const Item& a, const Item& b) { return a.created < b.created; }

std::vector<Item> clone_and_sort_items(const std::vector<Item>& items, Item_Sort_Field field, bool descending) {
    std::vector<Item> out = items;
    if (out.size() < 2) return out;
    // Any field other than Name or Creation_Date falls back to the modified time.
    bool (*less)(const Item&, const Item&) = field == Item_Sort_Field::Name            ? compare_by_name
                                             : field == Item_Sort_Field::Creation_Date ? compare_by_creation_date
                                                                                       : compare_by_modified_date;
    std::sort(out.begin(), out.end(), less);
    // Descending is the ascending result reversed, so tied items also come out in the reverse of
    // the order std::sort left them in.
    if (descending) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace tessel_home_screen
