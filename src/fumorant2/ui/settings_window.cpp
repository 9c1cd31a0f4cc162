/*
 * Draws a settings window split in two: on the left a radio list of the sections, on the right a
 * panel in which the chosen section draws itself. The radio list keeps the selected index in
 * context state under SECTIONS_ID, and settings_selected_section reads it back from outside the
 * window. The caller's Settings_Window_State holds the title-bar search text and the section from
 * the last frame, so that the search is cleared when the page changes. The window is drawn only
 * after its command has created it.
 */
#include "fumorant2/ui/settings_window.h"

#include <vector>

#include "spanprof/spanprof.h"
#include "tessel/choice.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/search_box.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr std::string_view SECTIONS_ID = "#sections";

// Puts every section into one block of radio entries and returns the index that radio_list reports
// as selected.
int64_t section_list(tessel::Context* ctx, std::span<const Settings_Section> sections) {
    std::vector<tessel::Radio_Entry> entries;
    entries.reserve(sections.size());
    for (const Settings_Section& s : sections) entries.push_back({s.label, s.icon});
    const std::span<const tessel::Radio_Entry> blocks[] = {entries};
    uint32_t flags = 0;
    return tessel::radio_list(ctx, SECTIONS_ID, blocks, &flags);
}

// An index outside the table leaves section null, which gives an empty panel. In the padded frame,
// edge_to_edge sections get zero content padding and the others get the padding sizes. In the
// unpadded frame, a zero-gap layout with a fill row makes the panel fill its cell, and it drops
// its content padding.
void page(tessel::Context* ctx, Main_Ui* ui, const Settings_Window& window, int64_t selected, std::string_view search) {
    const Settings_Section* section =
        selected >= 0 && selected < int64_t(window.sections.size()) ? &window.sections[size_t(selected)] : nullptr;
    const bool padded = window.frame == Page_Frame::Padded;
    if (padded) {
        const bool edge = section != nullptr && section->edge_to_edge;
        tessel::push_size(ctx, Size_Id::Content_Padding_X, edge ? Unit::px(0) : Unit::of(Size_Id::Padding_X));
        tessel::push_size(ctx, Size_Id::Content_Padding_Y, edge ? Unit::px(0) : Unit::of(Size_Id::Padding_Y));
    } else {
        tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
        const Unit fill[] = {Unit::fill()};
        tessel::layout_row(ctx, fill, fill, true);
    }
    // Pushed only around begin_panel, so the panel takes Background2 while the page inside keeps
    // the normal background.
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background2));
    tessel::begin_panel(ctx, "#panel", tessel::Square_Corners | (padded ? 0 : tessel::No_Content_Padding));
    tessel::pop_color(ctx);
    // A second fill row inside the unpadded panel hands the page the whole panel as one cell.
    if (!padded) {
        const Unit fill[] = {Unit::fill()};
        tessel::layout_row(ctx, fill, fill, true);
    }
    if (section != nullptr && section->draw != nullptr) section->draw(ctx, ui, search);
    // The pops mirror the pushes of each frame: two sizes for padded, one layout otherwise.
    if (padded) {
        tessel::pop_size(ctx);
        tessel::pop_size(ctx);
    } else {
        tessel::pop_layout(ctx);
    }
    tessel::end_panel(ctx, 0);
}

}  // namespace

// Rebuilds the radio list's state id from the window name and SECTIONS_ID so that it can be read
// without the window open. A missing or non-integer value gives section 0.
int64_t settings_selected_section(tessel::Context* ctx, std::string_view window_name) {
    const uint64_t scope = tessel::hash_label(tessel::FNV_OFFSET_BASIS, window_name);
    const tessel::Basic stored =
        tessel::get_state(ctx, tessel::hash_label(scope, SECTIONS_ID), tessel::Basic{int64_t(0)});
    const int64_t* index = std::get_if<int64_t>(&stored);
    return index != nullptr ? *index : 0;
}

void ui_settings_window(tessel::Context* ctx, Main_Ui* ui, const Settings_Window& window, Settings_Window_State* state) {
    spanprof::Zone zone(window.profile_zone);
    const auto scaled = [&](int32_t n) { return tessel::resolve_unit(ctx, Unit::px(n)); };
    const tessel::Rect initial{0, 0, scaled(window.width), scaled(500)};
    // Only its command makes the window: a first begin would make it open at start-up.
    if (tessel::get_window_by_id(ctx, tessel::get_id(ctx, window.name), tessel::No_Create) == nullptr) return;
    if (!tessel::begin_window(ctx, window.name, initial, 0)) return;

    // Sets the section list's side of the split at 160. The cell layout gives the list padding and
    // is popped before the page.
    tessel::splitter(ctx, "#split", 160, false, nullptr, false);
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::of(Size_Id::Padding_Y));
    const int64_t selected = section_list(ctx, window.sections);
    tessel::pop_layout(ctx);

    // Only a valid, searchable section gets a title-bar search box.
    const bool in_table = selected >= 0 && selected < int64_t(window.sections.size());
    if (in_table && window.sections[size_t(selected)].searchable) tessel::title_bar_search_box(ctx, &state->search);
    // After the box: text typed on one page never carries over to another.
    if (selected != state->last_section) state->search.clear();

    page(ctx, ui, window, selected, state->search);
    // Stored after the page is drawn, so next frame's comparison sees this frame's section.
    state->last_section = selected;
    tessel::end_window(ctx);
}

}  // namespace fumorant2
