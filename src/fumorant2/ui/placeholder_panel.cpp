#include "fumorant2/ui/placeholder_panel.h"

#include <string>

#include "fumorant2/ui/panel_layout.h"
#include "tessel/button.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

void placeholder_panel(tessel::Context* ctx, tessel_panel_tree::Tree* tree, std::string_view name) {
    tessel_panel_tree::Handle handle = 0;
    tessel::Rect rect;
    if (tree == nullptr) {
        rect = tessel::layout_next(ctx);
    } else {
        const auto leaf = tree->leaf_to_handle.find(panel_id(name));
        if (leaf == tree->leaf_to_handle.end()) return;  // hidden
        handle = leaf->second;
        rect = tree->handle_rects[handle];
    }
    tessel::push_id_raw(ctx, name);
    tessel::push_clip_rect(ctx, rect, true, tessel::Square_Corners);
    tessel::push_layout(ctx, rect, {0, 0});
    const tessel::Unit header[] = {tessel::Unit::of(tessel::Size_Id::Header_Height)};
    tessel::layout_row(ctx, {}, header, true);
    tessel::draw_rect(ctx, {rect.x, rect.y, rect.w, ctx->style.size(tessel::Size_Id::Header_Height)},
                      ctx->style.color(tessel::Color_Id::Header_Background));
    const std::string label = std::string(name) + "##header";
    if ((tessel::button(ctx, label, "", tessel::No_Background) & tessel::Pressed) && handle != 0) tree->dragged = handle;
    tessel::pop_layout(ctx);
    tessel::pop_clip_rect(ctx);
    tessel::pop_id(ctx);
}

}  // namespace fumorant2
