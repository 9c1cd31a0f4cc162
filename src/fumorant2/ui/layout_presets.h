#pragma once
// Named arrangements of the main window's four docked panels, in the text form the layout
// slots store (base64 of the panel-tree blob), and the "UI Layout" row that offers them.

#include <array>
#include <string_view>

#include "tessel/context.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

struct Layout_Preset {
    std::string_view name;
    std::string_view text;
};

extern const std::array<Layout_Preset, 3> layout_presets;

// The name of the preset whose text equals the tree's stored text, or "Custom".
std::string_view layout_preset_name(const tessel_panel_tree::Tree& tree);
// Replaces the tree by the preset's, unreachable nodes included.
void apply_layout_preset(tessel_panel_tree::Tree* tree, const Layout_Preset& preset);

// A dropdown button showing the current arrangement's name; its popup applies a preset.
void layout_preset_row(tessel::Context* ctx, tessel_panel_tree::Tree* tree);

}  // namespace fumorant2
