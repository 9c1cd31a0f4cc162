#pragma once
// Expanding "$(name)" variables in file-name templates, and matching one search word
// against a text with the ranges of matched bytes for highlighting.
//
//   std::unordered_map<std::string, std::string> vars = {{"$(project)", "smoke"}};
//   std::string path = tessel::replace_variables("out/$(project).vdb", vars);   // "out/smoke.vdb"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessel {

// Keys are whole tokens, delimiters included ("$(project)"): expansion is plain text
// replacement, so a token without an entry stays as written.
using Variables = std::unordered_map<std::string, std::string>;

// A value that holds a key is expanded in a later pass; after 8 passes expansion stops,
// so a value holding its own key cannot loop forever.
std::string replace_variables(std::string_view text, const Variables& variables);

// Byte offsets into the searched text, `end` exclusive.
struct Match_Range {
    int start = 0;
    int end = 0;
    bool operator==(const Match_Range&) const = default;
};

struct Word_Match {
    int score = 0;
    bool matched = false;
};

// Matches `word` in `text` from byte `start` on: an exact occurrence scores 100 per byte
// of the word; otherwise its bytes in order as a subsequence, 10 less per byte passed
// over. The matched runs are appended to `ranges`; a word that does not match leaves
// `ranges` as it was. Bytes compare exactly: the caller folds case.
Word_Match check_word(std::vector<Match_Range>& ranges, std::string_view text, std::string_view word, int start);

// Orders ranges by their start.
bool range_less(const Match_Range& a, const Match_Range& b);

}  // namespace tessel
