/*
 * Tests parse_projection_iterations and projection_recipe_for. The parser reads lines of four
 * words (level, Corner or Vertex, iterations, weight) after each "Projection:" header into blocks
 * of multigrid nodes. projection_recipe_for is the cached entry point used each frame. Results are
 * compared through a one-line text description, and warnings through the captured log.
 */
#include "fumorant2/setup/projection_recipe.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testsupport/log_capture.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Multigrid_Node;
using fumorant_simulator::Projection_Iteration_Type;

// Blocks as "level type iterations weight" per node, blocks separated by " | ".
std::string describe(const Projection_Recipe& recipe) {
    // An empty recipe describes as "", which the table uses for rejected texts.
    std::string out;
    for (const auto& block : recipe) {
        if (!out.empty()) out += " | ";
        for (size_t i = 0; i < block.size(); ++i) {
            const Multigrid_Node& n = block[i];
            // Prints ", " before every node of a block but the first. For example, level 0,
            // Corner, 2 iterations and weight 0.9 reads "0 C 2 0.9".
            out += fmt::format("{}{} {} {} {}", i ? ", " : "", n.level,
                               n.type == Projection_Iteration_Type::Corner ? "C" : "V", n.iterations, n.weight);
        }
    }
    return out;
}

TEST(ProjectionRecipe, ParsesOrRejectsWholeTexts) {
    struct Case {
        const char* text;
        const char* blocks;   // describe() of the result
        const char* warning;  // a part of the one warning logged, or "" for none
    };
    // The cases expect the following. Spaces are trimmed and blank lines are ignored. Iterations
    // take "0x", "0b" and "0z" prefixes and a leading "+". Any rejected line empties the whole
    // result and logs exactly one warning. A zero-iteration line is dropped silently before the
    // level-step check.
    const Case cases[] = {
        {"", "", ""},
        {"Projection:", "", ""},
        {"Projection:\n0 Corner 2 0.9\nProjection:\n0 Corner 2 0.9", "0 C 2 0.9 | 0 C 2 0.9", ""},
        {"  Projection:  \n\n   0   Vertex  0x3   1.5  \n", "0 V 3 1.5", ""},
        {"Projection:\n0 Corner 1 1\n1 Corner 0b10 1\n+0 Corner 0z10 1", "0 C 1 1, 1 C 2 1, 0 C 12 1", ""},
        {"0 Corner 2 0.9", "", ""},  // no header: no recipe
        {"Projection:\n0 Corner 2", "", "Expected 4 words for line [\"0\", \"Corner\", \"2\"] - skipping"},
        {"Projection:\n0\tCorner 2 0.9", "", "Expected 4 words"},  // tabs do not separate
        {"Projection:\nzero Corner 2 0.9", "", "Could not parse the 1st word: \"zero\" - skipping"},
        {"Projection:\n0 corner 2 0.9", "", "Could not parse the 2nd word: \"corner\" - skipping"},
        {"Projection:\n0 Corner 2.5 0.9", "", "Could not parse the 3rd word: \"2.5\" - skipping"},
        {"Projection:\n0 Corner 2 nan", "", "Could not parse the 4th word: \"nan\" - skipping"},
        {"Projection:\n0 Corner 2 0.9\n2 Corner 2 0.9\n0 Corner 1 1", "", "Difference in levels bigger than 1"},
        // A dropped line takes no part in the level check.
        {"Projection:\n0 Corner 2 1\n1 Corner 1 1\n3 Corner 0 1\n0 Corner 1 1", "0 C 2 1, 1 C 1 1, 0 C 1 1", ""},
        {"Projection:\n0 Corner 2 1\n5 Corner 1 1", "", "Level 5 outside 0-4 - skipping"},
        {"Projection:\n-1 Corner 2 1", "", "Level -1 outside 0-4"},
        {"Projection:\n0 Corner -2 1", "", "Negative iterations -2 - skipping"},
        {"Projection:\n0 Corner 2 1\n1 Corner 2 1", "", "Block does not end on level 0 - skipping"},
        // A bad second block discards the good first one.
        {"Projection:\n0 Corner 2 1\nProjection:\n0 Corner x 1", "", "3rd word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::Log_Capture log;
        EXPECT_EQ(describe(parse_projection_iterations(c.text)), c.blocks);
        // An empty warning means the log must stay empty. Otherwise exactly one line must be
        // logged and it must contain the fragment.
        if (*c.warning == 0) {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        } else {
            EXPECT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_TRUE(log.contains(c.warning)) << log.all();
        }
    }
}

// The cache parses and warns only when the text differs from the one it last saw.
TEST(ProjectionRecipe, ComplainsOncePerChangeOfTheText) {
    Projection_Recipe_Cache cache;
    testsupport::Log_Capture log;
    // Three frames of the same malformed text must log a single warning.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(projection_recipe_for(cache, "Projection:\n0 Corner").empty());
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(describe(projection_recipe_for(cache, "Projection:\n0 Corner 2 1")), "0 C 2 1");
    // Returning to the malformed text after a good one counts as a change, so it warns again.
    EXPECT_TRUE(projection_recipe_for(cache, "Projection:\n0 Corner").empty());
    EXPECT_EQ(log.lines.size(), 2u) << log.all();
}

}  // namespace
}  // namespace fumorant2
