#pragma once
// The projection recipe: a text of the project settings that replaces the built-in
// pressure-solve schedule. Each block, headed by a line "Projection:", is one projection
// iteration of a step; each further line "level type iterations weight" is one visit of
// the multigrid, for example
//
//   Projection:
//   0 Corner 2 0.9
//   1 Corner 4 1.2
//   0 Corner 2 0.9
//
// Any malformed line discards the whole recipe, and no recipe means the built-in schedule.

#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/simulator/types_structs.h"

namespace fumorant2 {

using Projection_Recipe = std::vector<std::vector<fumorant_simulator::Multigrid_Node>>;

// The blocks of the text; empty when the text holds none or any line is malformed (the
// complaint is logged as a warning). Levels lie in 0 to 4, consecutive visits differ by
// one level at most, and every block ends on level 0; lines of 0 iterations are dropped.
Projection_Recipe parse_projection_iterations(std::string_view text);

// The last text parsed and its blocks, so that the setup, which asks every frame, parses
// and complains once per change of the text.
struct Projection_Recipe_Cache {
    std::string text;
    Projection_Recipe recipe;
    bool parsed = false;
};

const Projection_Recipe& projection_recipe_for(Projection_Recipe_Cache& cache, std::string_view text);

}  // namespace fumorant2
