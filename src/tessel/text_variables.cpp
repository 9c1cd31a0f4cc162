/*
 * Variable expansion rebuilds the whole string once per key in each pass and repeats passes until
 * one pass changes nothing, up to a fixed number of passes. Word matching first tries an exact
 * occurrence, then falls back to a greedy left-to-right subsequence scan that records the runs of
 * matched bytes.
 */
#include "tessel/text_variables.h"

namespace tessel {

namespace {

constexpr int max_expansion_passes = 8;

// Every non-overlapping occurrence, left to right; false when there was none.
bool replace_all(std::string& text, std::string_view key, std::string_view value) {
    // An empty key would be found at every offset, and `from` would never advance.
    if (key.empty()) return false;
    size_t at = text.find(key);
    if (at == std::string::npos) return false;
    std::string out;
    size_t from = 0;
    // Searching resumes past the replaced key in the original text, so an inserted value is not
    // scanned again in the same pass.
    for (; at != std::string::npos; at = text.find(key, from)) {
        out.append(text, from, at - from);
        out.append(value);
        from = at + key.size();
    }
    out.append(text, from);
    text = std::move(out);
    return true;
}

}  // namespace

std::string replace_variables(std::string_view text, const Variables& variables) {
    std::string result(text);
    // Map order is unspecified, so a value holding another key may be expanded in the same pass or
    // the next.
    for (int pass = 0; pass < max_expansion_passes; ++pass) {
        bool changed = false;
        for (const auto& [key, value] : variables) changed |= replace_all(result, key, value);
        if (!changed) break;
    }
    return result;
}

Word_Match check_word(std::vector<Match_Range>& ranges, std::string_view text, std::string_view word, int start) {
    int score = int(word.size()) * 100;
    const std::string_view rest = text.substr(size_t(start));
    if (const size_t i = rest.find(word); i != std::string_view::npos) {
        ranges.push_back({start + int(i), start + int(i + word.size())});
        return {score, true};
    }
    const size_t entry_size = ranges.size();
    size_t wanted = 0;
    bool run_open = false;
    Match_Range run;
    for (int offset = start; offset < int(text.size()); ++offset) {
        // The scan is greedy: a byte matches the first time it appears. For "ab" in "axb", run
        // {0,1} is closed by 'x' at a cost of 10, and run {2,3} completes the word for a score of
        // 190.
        if (text[size_t(offset)] == word[wanted]) {
            if (!run_open) run = {offset, offset};
            run_open = true;
            run.end = offset + 1;
            if (++wanted == word.size()) {
                ranges.push_back(run);
                return {score, true};
            }
        } else {
            if (run_open) ranges.push_back(run);
            run_open = false;
            score -= 10;
        }
    }
    ranges.resize(entry_size);
    return {0, false};
}

bool range_less(const Match_Range& a, const Match_Range& b) { return a.start < b.start; }

}  // namespace tessel
