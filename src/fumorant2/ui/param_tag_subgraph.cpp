/*
 * Draws what a subgraph node exposes and applies removals and reorders of that list.
 * subgraph_parameters_tag_row draws each entry as a tag row or as a plain parameter row. A tag row
 * goes through the host's tag_row callback with a reference tag built from the entry id, a tag
 * that parse_subgraph_tag_ref and resolve_subgraph_tag_ref read back. Drag moves and removal
 * requests are gathered while the list is walked. After end_reorderable only one of them is
 * applied, removal first, so the list never changes mid-walk.
 */
#include "fumorant2/ui/param_tag_subgraph.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <fmt/format.h>

#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "tessel/button.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/reorderable.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

constexpr uint64_t HANDLE_FLAGS = 20;

struct Base_Prefix {
    std::string_view prefix;
    int base;
};
// Only the first matching prefix is stripped; with none, the digits are read as decimal.
constexpr Base_Prefix BASE_PREFIXES[] = {{"0x", 16}, {"0X", 16}, {"0o", 8}, {"0O", 8}, {"0b", 2}, {"0B", 2}};

void drag_handle(tessel::Context* ctx, size_t i, int32_t row_top) {
    tessel::push_id_int(ctx, int64_t(i));
    const tessel::Rect handle{ctx->clip_stack.back().x + tessel::resolve_unit(ctx, Unit::px(4)), row_top,
                              tessel::resolve_unit(ctx, Unit::px(16)), ctx->style.size(tessel::Size_Id::Height)};
    tessel::queue_rect(ctx, handle);
    tessel::button(ctx, "####drag_section", "section_drag", HANDLE_FLAGS);
    tessel::pop_id(ctx);
    tessel::reorderable_item(ctx, handle);
}

}  // namespace

// Examples after the prefix: "0x1F" gives 31 and "0b101" gives 5. "70000" exceeds 0xFFFF, "12ab"
// stops before the end and "0x" alone leaves no digits, so none of these is a reference. Reading
// into 32 bits lets values above 65535 be seen and refused instead of wrapping.
std::optional<uint16_t> parse_subgraph_tag_ref(std::string_view tag) {
    if (!tag.starts_with(SUBGRAPH_TAG_REF_PREFIX)) return std::nullopt;
    std::string_view digits = tag.substr(SUBGRAPH_TAG_REF_PREFIX.size());
    int base = 10;
    for (const Base_Prefix& p : BASE_PREFIXES) {
        if (!digits.starts_with(p.prefix)) continue;
        digits.remove_prefix(p.prefix.size());
        base = p.base;
        break;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || value > 0xFFFF)
        return std::nullopt;
    return uint16_t(value);
}

// The first exposed entry with that number decides. An entry whose tag lookup fails or has no node
// gives no reference.
std::optional<Referenced_Tag> resolve_subgraph_tag_ref(graph::Node* subgraph, std::string_view tag) {
    const std::optional<uint16_t> n = parse_subgraph_tag_ref(tag);
    graph::Subgraph* record = graph::subgraph_of(subgraph);
    if (!n || record == nullptr) return std::nullopt;
    for (const graph::Exposed_Parameter& entry : record->exposed) {
        if (entry.id != *n) continue;
        const graph::Exposed_Tag inner = graph::get_exposed_parameter_tag(entry);
        if (!inner.ok || inner.node == nullptr) return std::nullopt;
        return Referenced_Tag{inner.node, inner.tag};
    }
    return std::nullopt;
}

void remove_exposed_entry(graph::Node* subgraph_node, size_t index) {
    graph::Subgraph* subgraph = graph::subgraph_of(subgraph_node);
    if (subgraph == nullptr || index >= subgraph->exposed.size()) return;
    // The entry is copied, since the unexposing and the signal below may change the list.
    const graph::Exposed_Parameter entry = subgraph->exposed[index];
    if (entry.tag.empty()) {
        graph::unexpose_parameter_from_subgraph(subgraph_node, entry.node, entry.param);
        return;
    }
    if (const std::optional<uint16_t> n = parse_subgraph_tag_ref(entry.tag)) {
        graph::unexpose_parameter_from_subgraph(subgraph_node, entry.node, graph::first_exposed_parameter_id + *n);
        return;
    }
    // Tag rows are matched by node and tag, so this finds the first such entry, which may lie
    // before index. The search always succeeds because the copied entry itself is still in the
    // list.
    const auto first = std::find_if(subgraph->exposed.begin(), subgraph->exposed.end(), [&](const auto& e) {
        return e.node == entry.node && e.tag == entry.tag;
    });
    graph::Exposed_Parameter_Removal removal{subgraph_node, graph::first_exposed_parameter_id + first->id};
    const uint16_t id = first->id;
    graph_signal::emit(subgraph->signals, graph::event_exposed_removing, &removal);
    // A subscriber may have changed the list: find the entry again.
    std::erase_if(subgraph->exposed, [&](const graph::Exposed_Parameter& e) {
        return e.id == id && e.node == entry.node && e.tag == entry.tag;
    });
}

void subgraph_parameters_tag_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    graph::Subgraph* subgraph = graph::subgraph_of(node);
    if (subgraph == nullptr) return;
    tessel::begin_reorderable(ctx, "#subgraph-reorderable");
    // Holds one index: if several rows ask for removal in one frame, the last one wins.
    std::optional<size_t> removal;
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    for (size_t i = 0; i < subgraph->exposed.size(); ++i) {
        const tessel::Layout& layout = ctx->layout_stack.back();
        // The row's top is taken before the row is drawn, so the drag handle lines up beside it.
        const int32_t row_top = layout.body.y + layout.next_row;
        const graph::Exposed_Parameter& entry = subgraph->exposed[i];
        if (graph::get_exposed_parameter_tag(entry).ok) {
            if (host->tag_row != nullptr)
                host->tag_row(ctx, host, node, fmt::format("{}{}", SUBGRAPH_TAG_REF_PREFIX, entry.id));
            tessel::layout_row(ctx, fill, height, true);
            // A tag row reports a removal through the host flag. The flag is cleared here so it
            // does not carry into the next entry.
            if (host->remove_requested) {
                host->remove_requested = false;
                removal = i;
            }
        } else if (tessel_graph_parameters::param_row(ctx, host, node, graph::first_exposed_parameter_id + entry.id,
                                                      {}, 0)) {
            removal = i;
        }
        if (host->show_reorder_handles) drag_handle(ctx, i, row_top);
    }
    const tessel::Reorder_Move move = tessel::end_reorderable(ctx);
    // The removal names its entry by its place before any move.
    if (removal) remove_exposed_entry(node, *removal);
    else if (move.moved) reorderable::apply_move(&subgraph->exposed, move.from, move.to);
}

}  // namespace fumorant2
