#pragma once
// The menu bars of the viewport area's Render and Export tabs, in the tab strip right of
// the tabs: small fonts and one row whose controls are cut from its ends.
//
//   const tessel::Unit gap = begin_preview_menu_bar(ctx, toolbar);
//   tessel::layout_cut(ctx, tessel::CUT_RIGHT, tessel::Unit::px(90), gap);
//   ...
//   end_preview_menu_bar(ctx);

#include "tessel/context.h"

namespace fumorant2 {

// Returns the gap to leave between cut cells.
tessel::Unit begin_preview_menu_bar(tessel::Context* ctx, tessel::Rect toolbar);
void end_preview_menu_bar(tessel::Context* ctx);

}  // namespace fumorant2
