/*
 * Parses the projection recipe text into blocks of multigrid visits and caches the result per
 * text. split_trimmed cuts the text into lines and each line into words. parse_line checks the
 * four words and ranges of one visit, and block_is_sound checks a finished block.
 * parse_projection_iterations drops the whole recipe on the first failure, and
 * projection_recipe_for reparses only when the text changes.
 */
#include "fumorant2/setup/projection_recipe.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fumorant2/project/config_values.h"
#include "fumorant2/project/utf8_text.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Multigrid_Node;
using fumorant_simulator::Projection_Iteration_Type;

constexpr std::string_view block_header = "Projection:";
constexpr int64_t finest_level = 0;
constexpr int64_t coarsest_level = 4;

// Pieces of the text between separators, trimmed, empty ones dropped.
std::vector<std::string_view> split_trimmed(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // Each pass takes the piece before the next separator; with no separator left, substr takes
    // the rest and the loop ends. Splitting "0  Corner" on spaces yields two words, because the
    // empty piece between the spaces is dropped.
    while (true) {
        const size_t end = text.find(separator);
        const std::string_view piece = trim_blanks(text.substr(0, end));
        if (!piece.empty()) pieces.push_back(piece);
        if (end == std::string_view::npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

std::optional<Projection_Iteration_Type> parse_iteration_type(std::string_view word) {
    if (word == "Corner") return Projection_Iteration_Type::Corner;
    if (word == "Vertex") return Projection_Iteration_Type::Vertex;
    return std::nullopt;
}

// A weight that is no finite number would turn the whole pressure field into NaN.
std::optional<double> parse_weight(std::string_view word) {
    const std::optional<double> weight = parse_float(word);
    if (!weight || !std::isfinite(*weight)) return std::nullopt;
    return weight;
}

// One visit; nothing (complaint logged) when the line is malformed.
std::optional<Multigrid_Node> parse_line(std::string_view line) {
    const std::vector<std::string_view> words = split_trimmed(line, ' ');
    if (words.size() != 4) {
        runtime::log_warn("Expected 4 words for line {} - skipping", words);
        return std::nullopt;
    }
    // Words are checked in order, and the first bad one is the one reported.
    const std::optional<int64_t> level = parse_int(words[0]);
    if (!level) {
        runtime::log_warn("Could not parse the 1st word: \"{}\" - skipping", words[0]);
        return std::nullopt;
    }
    const std::optional<Projection_Iteration_Type> type = parse_iteration_type(words[1]);
    if (!type) {
        runtime::log_warn("Could not parse the 2nd word: \"{}\" - skipping", words[1]);
        return std::nullopt;
    }
    const std::optional<int64_t> iterations = parse_int(words[2]);
    if (!iterations) {
        runtime::log_warn("Could not parse the 3rd word: \"{}\" - skipping", words[2]);
        return std::nullopt;
    }
    const std::optional<double> weight = parse_weight(words[3]);
    if (!weight) {
        runtime::log_warn("Could not parse the 4th word: \"{}\" - skipping", words[3]);
        return std::nullopt;
    }
    // The solver has levels 0 to 4 only, and a negative count would never end its loop.
    if (*level < finest_level || *level > coarsest_level) {
        runtime::log_warn("Level {} outside 0-4 - skipping", *level);
        return std::nullopt;
    }
    if (*iterations < 0) {
        runtime::log_warn("Negative iterations {} - skipping", *iterations);
        return std::nullopt;
    }
    return Multigrid_Node{*level, *type, *iterations, *weight};
}

// Whether the block's visits can run: no jump of two levels or more, and back on the
// finest level at the end so that the pressure there is the corrected one.
bool block_is_sound(const std::vector<Multigrid_Node>& block) {
    for (size_t i = 1; i < block.size(); ++i) {
        // The visits 0, 1, 2, 1, 0 pass and 0, 2 fails. Dropped zero-iteration lines count as
        // absent, so 0, 1 (with 0 iterations), 2 fails as well.
        if (std::abs(block[i].level - block[i - 1].level) >= 2) {
            runtime::log_warn("Difference in levels bigger than 1 - skipping");
            return false;
        }
    }
    // An empty block passes here and is skipped later by the caller.
    if (!block.empty() && block.back().level != finest_level) {
        runtime::log_warn("Block does not end on level 0 - skipping");
        return false;
    }
    return true;
}

}  // namespace

Projection_Recipe parse_projection_iterations(std::string_view text) {
    const std::vector<std::string_view> lines = split_trimmed(text, '\n');
    Projection_Recipe recipe;
    size_t i = 0;
    // Text that does not start with a header line yields no blocks.
    while (i < lines.size() && lines[i] == block_header) {
        std::vector<Multigrid_Node> block;
        // The lines up to the next header, or up to the end, belong to this block.
        for (++i; i < lines.size() && lines[i] != block_header; ++i) {
            const std::optional<Multigrid_Node> node = parse_line(lines[i]);
            // One bad line empties the whole recipe, not just its own block.
            if (!node) return {};
            if (node->iterations != 0) block.push_back(*node);
        }
        if (!block_is_sound(block)) return {};
        if (!block.empty()) recipe.push_back(std::move(block));
    }
    return recipe;
}

const Projection_Recipe& projection_recipe_for(Projection_Recipe_Cache& cache, std::string_view text) {
    // The flag tells a first call apart from a cached parse of the same text, even when that text
    // is empty.
    if (!cache.parsed || cache.text != text) {
        cache.text = text;
        cache.recipe = parse_projection_iterations(text);
        cache.parsed = true;
    }
    return cache.recipe;
}

}  // namespace fumorant2
