#pragma once
// The "Export Variations" window: how many variations a run renders, whether the first is
// randomized too, whether a copy of the project is saved for each and where, and which
// export nodes take part. Every control edits the variation exporter's configuration at
// once (it is saved with the project); the window names the first problem it finds and
// starts the run through the main window's hook.

#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "variation_exporter/variation_exporter.h"

namespace fumorant2 {

// The first problem that keeps a run from starting, in the order the window checks them;
// empty when there is none.
std::string variation_problem(variation_exporter::Config& config);

// A path variable the two path fields offer, with the example shown beside it.
struct Variation_Path_Variable {
    std::string_view variable;
    std::string example;
};
std::vector<Variation_Path_Variable> variation_path_variables(const Main_Ui* ui);

// Draws while the window "Export Variations" is open.
void exporter_window(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
