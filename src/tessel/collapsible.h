#pragma once
// A one-row header that opens and closes the content below it: settings groups, rows of
// the graph outliner, the timeline's lane groups. The open state is kept per id, so the
// caller passes only a default. An open header indents the content and opens its id scope.
//
//   if (begin_collapsible(ctx, "Render##group", "", true, {}, {}, "", 0)) {
//       ...content...
//       end_collapsible(ctx);
//   }

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Options of the header: those of a button, plus this value: options of this value or more
// make a leaf, which shows no arrow and never opens.
inline constexpr uint64_t Not_Expandable = 0x20000;

// `highlights`: byte ranges of the shown label drawn emphasised (search hits). An
// `override_rect` with a width gives the header its x and width. `popup`, when not empty,
// names the window a right click opens. True when open after this frame's click: the
// content layout and the header's id scope are pushed, to be closed by end_collapsible.
bool begin_collapsible(Context* ctx, std::string_view label, std::string_view icon, bool default_open,
                       std::span<const std::array<int32_t, 2>> highlights, Rect override_rect, std::string_view popup,
                       uint64_t options);
void end_collapsible(Context* ctx);

}  // namespace tessel
