#pragma once
// The "$(name)" variables of output paths: the user's own from the preferences, then
// the built-in ones, which win over a user variable of the same name. Expanded with
// tessel::replace_variables.
//
//   std::string path = tessel::replace_variables("$(projectdir)/$(project)_$(date).vdb",
//                                                get_global_and_user_variables(app));

#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "fumorant2/nodes/output_names.h"
#include "tessel/text_variables.h"

namespace fumorant2 {

struct App;

tessel::Variables get_global_and_user_variables(App& app);
// The same variables in the form the node expanders take.
std::vector<nodes::Caller_Variable> get_caller_variables(App& app);

// "$(variation)", "$(variation#)", "$(variation##)", "$(variation###)" and
// "$(variation####)" of the 0-based variation index, counted from 1.
void add_variation_variables(tessel::Variables& variables, int64_t variation_index);

// The calendar date of the UTC instant, year, month and day joined by `separator`.
std::string date_text(int64_t utc_ns, std::string_view separator);

// Today's date on the app's wall clock.
std::string current_date_text(App& app, std::string_view separator);

// Writes the current project to the expanded template, creating its folders first.
bool variation_project_save(App& app, std::string_view path_template);

}  // namespace fumorant2
