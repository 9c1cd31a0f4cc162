/*
 * Keeps the named layout presets, and matches and applies them through the same encode and decode
 * functions the layout slots use. The current name comes from encoding the tree and comparing the
 * text exactly, so any change to the tree shows "Custom".
 */
#include "fumorant2/ui/layout_presets.h"

#include "fumorant2/ui/panel_layout.h"
#include "tessel/dropdown_button.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"

namespace fumorant2 {

// The texts are compared byte for byte with encode_panel_layout's output, so a preset is
// recognised by name only if it equals what encoding its tree produces.
const std::array<Layout_Preset, 3> layout_presets = {{
    {"Default", "AQAAAAAAAwIAOAEHBgA4AgUEADgCbJ1QjAPHafr8A03mDkYDfy09/AM="},
    {"Legacy", "AQAAAAAACAl6OQLHafr8AwcGADgCAAAAAAAAAAAAAE3mDkYDfy09/AMDAno4AWydUIwD"},
    // Its unreachable nodes, left from an earlier tree, are part of the preset.
    {"Flipped",
     "BAAAAAAACAmgOQLHafr8AwcGADgCCgUAOAEODQA4Ak3mDkYDfy09/AMDAno4AWydUIwDDxAAOAIAAAAAAAAAAAAAbJ1QjAPHafr8A38tPfwDTeY"
     "ORgM="},
}};

namespace {

constexpr std::string_view POPUP = "#layout_preset_dropdown";

}  // namespace

std::string_view layout_preset_name(const tessel_panel_tree::Tree& tree) {
    // Encodes the whole tree on every call, and the dropdown's label makes that call once per
    // frame.
    const std::string text = encode_panel_layout(tree);
    for (const Layout_Preset& preset : layout_presets)
        if (preset.text == text) return preset.name;
    return "Custom";
}

void apply_layout_preset(tessel_panel_tree::Tree* tree, const Layout_Preset& preset) {
    // Through the slots' own reader, so a preset meets the same check as a stored layout.
    decode_panel_layout(preset.text, tree);
}

void layout_preset_row(tessel::Context* ctx, tessel_panel_tree::Tree* tree) {
    const std::string label = std::string(layout_preset_name(*tree)) + "###layout_preset";
    // A submitted button toggles the popup; begin_popup returns false while the popup is closed.
    if (tessel::dropdown_button(ctx, label, "", true, tessel::Hand_Cursor) & tessel::Submitted)
        tessel::toggle_popup(ctx, POPUP);
    if (!tessel::begin_popup(ctx, POPUP, tessel::Unit::px(0))) return;
    for (const Layout_Preset& preset : layout_presets)
        if (tessel::menu_item(ctx, preset.name, "", "", 0) & tessel::Submitted) apply_layout_preset(tree, preset);
    tessel::end_popup(ctx);
}

}  // namespace fumorant2
