#pragma once
// Ready-made tooltips for the widget drawn just before them: an explanatory text wrapped to
// a readable width (Ctrl+Shift+C copies it), and a command's label with its key chord on a
// key cap. The tooltip window decides when and where they show.

#include <string_view>

#include "tessel/context.h"

namespace tessel {

// `force`: show at once; `beside`: to the side of the widget. The icon may be empty.
void tooltip(Context* ctx, std::string_view text, std::string_view icon, bool force, bool beside);
// An empty label shows the command's registered label.
void shortcut_tooltip(Context* ctx, std::string_view command, std::string_view label);

}  // namespace tessel
