#pragma once
// The header over a details view: a large icon, a title in the large font, a dim subtitle
// after it, and an attention mark whose tooltip tells the known issues, when there are
// any.

#include <string_view>

#include "tessel/context.h"

namespace tessel {

// `icon`: the full icon name (a "_large" one). Takes one layout cell.
void details_header(Context* ctx, std::string_view title, std::string_view subtitle, std::string_view icon,
                    std::string_view known_issues);

}  // namespace tessel
