/*
 * Draws a zone tree as a flame graph. draw_zone_tree draws the node's bar and recurses into its
 * children, placing each with child_bar on the row below, scaled to the parent's span. It also
 * collects the first clicked instance id and the lowest row reached. Before drawing, each node's
 * GPU times are resolved, and hovering shows a tooltip built from zone_tooltip_rows and the view's
 * history.
 */
#include <algorithm>

#include "spanprof/panel/zone_panel.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"

namespace spanprof {

namespace {

// A fraction of the parent's span, kept inside the parent's bar.
int32_t part_of(int64_t amount, int64_t span, int32_t width) {
    // The ratio is clamped to 0..1 and the result truncates. For example, 250 of 1000 ns on a 400
    // px bar gives 100 px.
    return int32_t(std::clamp(double(amount) / double(span), 0.0, 1.0) * double(width));
}

}  // namespace

tessel::Rect child_bar(const Profile_Node& parent, tessel::Rect bar, const Profile_Node& child, int32_t divider) {
    // A zero-length parent counts as 1 ns so the division stays finite.
    const int64_t span = std::max<int64_t>(parent.end - parent.begin, 1);
    return {bar.x + part_of(child.begin - parent.begin, span, bar.w), bar.y + bar.h + divider,
            part_of(child.duration, span, bar.w), bar.h};
}

namespace {

void zone_tooltip(tessel::Context* ctx, const Profile_Node& node, const Zone_View& view) {
    const bool shown = tessel::begin_tooltip(ctx, {}, false, false);
    // Nothing is drawn unless begin_tooltip reports the tooltip shown.
    if (!shown) return;
    const Zone_History* history = nullptr;
    if (view.history != nullptr) {
        auto it = view.history->find(node.instance_id);
        // A zone with no history entry passes null, and its mean rows read 0.
        if (it != view.history->end()) history = &it->second;
    }
    std::array<Tooltip_Row, 7> rows;
    const size_t count = zone_tooltip_rows(node, history, rows);
    for (size_t i = 0; i < count; ++i) tooltip_row(ctx, rows[i].label, rows[i].value);
    tessel::end_tooltip(ctx, shown);
}

}  // namespace

int32_t draw_zone_tree(tessel::Context* ctx, const Zone_Item& item, const Zone_View& view, uint64_t* clicked_id) {
    *clicked_id = 0;
    Profile_Node* node = item.node;
    if (node == nullptr) return 0;
    // GPU times are resolved before the bar and tooltip read them.
    resolve_node_gpu_times(*view.profiler, node, *view.queries);
    const tessel::Rect bar = item.rect;
    // A negative depth skips the bar and its tooltip; only the children are drawn.
    if (item.depth >= 0) {
        if (item.depth == 0) up_parent_button(ctx, bar, view.focused);
        tessel::queue_rect(ctx, bar);
        if (zone_button(ctx, *node) & tessel::Clicked) *clicked_id = node->instance_id;
        zone_tooltip(ctx, *node, view);
    }
    const int32_t divider = ctx->style.size(tessel::Size_Id::Divider);
    // Starts at the bar's own row, never below 0, and grows with the deepest child row.
    int32_t bottom = std::max(bar.y, 0);
    for (Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling) {
        const Zone_Item child{c, child_bar(*node, bar, *c, divider), item.depth + 1};
        uint64_t child_clicked = 0;
        bottom = std::max(bottom, draw_zone_tree(ctx, child, view, &child_clicked));
        // The first click in drawing order wins: the node's own bar first, then earlier children
        // before later ones.
        if (*clicked_id == 0) *clicked_id = child_clicked;
    }
    return bottom;
}

}  // namespace spanprof
