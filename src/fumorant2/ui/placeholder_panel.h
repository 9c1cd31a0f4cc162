#pragma once
// A docked panel that is still to come: a header with its name, which starts a drag, over
// an empty body.

#include <string_view>

#include "tessel/context.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

// Takes the panel's leaf rectangle from `tree`, or the next cell when `tree` is null (the
// panel fills the window alone).
void placeholder_panel(tessel::Context* ctx, tessel_panel_tree::Tree* tree, std::string_view name);

}  // namespace fumorant2
