#pragma once
// Sections: the docked panels of the main window. begin_section draws the header band (a
// drag handle at the left, an optional search box, icon buttons at the right) and hands
// the caller the band's free middle part and then the body as its next two layout cells;
// section_tab_group draws text tabs, typically into that middle part, and keeps the
// selected tab per id.
//
//   const Section_Button buttons[] = {{"enter_fullscreen", "Toggle panel fullscreen"}};
//   const Section_Click click = begin_section(ctx, "#timeline", nullptr, buttons);
//   const Tab_Group tabs = section_tab_group(ctx, "#tabs", names, -1);   // the middle part
//   push_layout(ctx, layout_next(ctx), {0, 0});                          // the body
//   ... end_section(ctx);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

struct Section_Button {
    std::string_view icon;
    std::string_view tooltip;  // none when empty
};

// `index` is the pressed button's position, or -1 for the drag handle; 0 when nothing was
// pressed this frame.
struct Section_Click {
    int64_t index = 0;
    bool clicked = false;
};

// With `search` the band has a search button that opens a box over the text (so does the
// command "search-section"); the box stays while it has the focus or holds text. The
// label's id stays pushed until end_section.
Section_Click begin_section(Context* ctx, std::string_view label, std::string* search,
                            std::span<const Section_Button> buttons);
void end_section(Context* ctx);

// Bit of Tab_Group::flags: a tab was pressed this frame.
inline constexpr uint32_t TAB_CLICKED = 0x2;

struct Tab_Group {
    int64_t selected = 0;
    uint32_t flags = 0;
};

// Tabs as wide as their texts in the next cell; the selected one flows into the body below
// it. A negative `requested` keeps the stored selection (0 at first).
Tab_Group section_tab_group(Context* ctx, std::string_view label, std::span<const std::string_view> tabs,
                            int64_t requested);

}  // namespace tessel
