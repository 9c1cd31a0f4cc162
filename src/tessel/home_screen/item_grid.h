#pragma once
// The grid of cards of the home screen's item lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/home_screen/home_screen.h"
#include "tessel/search.h"

namespace tessel_home_screen {

// Cards as many columns as fit, filtered by the search text and the tag filter. `limit`
// rows (-1: all); a grid too narrow for one card shows every item, one per row. A click
// on a project or tour card gives Open_Item; a video card opens its address itself.
Action item_grid(tessel::Context* ui, Context* home, const std::vector<Item>& items, int64_t limit);

// A card with a picture from an image file (or `icon`), a title and the first line of the
// description; bit 0 of the result is set on a click.
uint32_t media_card(tessel::Context* ui, Context* home, std::string_view icon, std::string_view picture_path,
                    std::string_view title, std::string_view description, const tessel::Search_Result& match);

// Some tag equals `tag`, ASCII letters folded.
bool tags_contain(const std::vector<std::string>& tags, std::string_view tag);
// "just now", "3 days ago", "1 hour from now".
std::string age_text(int64_t delta_ns);
// The trailing run of letters, digits, "_" and "-" of a video's address.
std::string_view video_id(std::string_view url);
// Hands an http or https address without control characters to the toolkit's opener;
// anything else opens nothing.
void open_web_address(tessel::Context* ui, std::string_view address);

}  // namespace tessel_home_screen
