#pragma once
// The program's default key bindings. They are registered after the configuration's own
// bindings, so a key stroke the user bound keeps the user's command.

#include <array>
#include <string_view>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/io.h"

namespace fumorant2 {

extern const std::array<Default_Shortcut, 112> default_shortcuts;

// The configuration's bindings, in the file's order: they come first, so they win.
void register_configured_shortcuts(tessel::Shortcuts* shortcuts, const std::vector<Shortcut_Binding>& bindings);

// Adds every default whose key stroke nobody has bound yet, in table order.
void register_default_shortcuts(tessel::Shortcuts* shortcuts);

// The registered bindings as the configuration keeps them, in registration order: the
// defaults included: after a save the file holds the complete table.
std::vector<Shortcut_Binding> registered_shortcut_bindings(const tessel::Shortcuts& shortcuts);

}  // namespace fumorant2
