#pragma once
// Rich text: a list of items (text, unbreakable runs, links, font and colour changes, user
// values, inline boxes drawn by a callback) flowed into the next layout cell, and the
// markup of dollar commands with braced bodies that produces such lists:
//
//   Formatted_Text_Parser p{.text = "Hello $b{world}!", .font = font, .color = text_color};
//   process_block(ctx, &p);
//   formatted_text(ctx, p.items, Text_Origin::Built_In);

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tessel/context.h"
#include "tessel/link.h"

namespace tessel {

struct Formatted_Text_Non_Breaking {
    std::string text;
};
struct Formatted_Text_Link {
    std::string text, url;
};
struct Formatted_Text_State;
// Called for every run and inline box while set.
using Formatted_Text_Callback = void (*)(Context* ctx, Formatted_Text_State* state, Rect rect);
using Formatted_Text_Box = std::array<Unit, 2>;  // width, height

using Formatted_Text_Item =
    std::variant<std::string, Formatted_Text_Non_Breaking, Formatted_Text_Link, tessel_renderer::Font*, Color, uint64_t,
                 void*, Formatted_Text_Box, Formatted_Text_Callback>;

struct Formatted_Text_State {
    Color color;
    tessel_renderer::Font* font = nullptr;
    uint64_t user_int = 0;
    const void* user_ptr = nullptr;
    Formatted_Text_Callback callback = nullptr;
    std::array<int32_t, 2> offset{};  // pen: x in the line, y of the line's top, from the cell
    float baseline = 0;
    int32_t max_y = 0;
    Text_Origin origin = Text_Origin::Built_In;
};

// Lays the items out in the next layout cell, growing the layout by the height used.
// `origin` says whether the text is the program's own; links in outside text may perform
// only allowed commands.
void formatted_text(Context* ctx, std::span<const Formatted_Text_Item> items, Text_Origin origin);
// One run at the pen, on a new line when it does not fit.
void formatted_text_run(Context* ctx, Formatted_Text_State* state, Rect cell, std::string_view text);
// Installed for link runs: an underline on hover, the link followed on a click.
void link_callback(Context* ctx, Formatted_Text_State* state, Rect rect);

struct Formatted_Text_Parser {
    std::vector<Formatted_Text_Item> items = {};
    std::string_view text;
    size_t pos = 0;
    tessel_renderer::Font* font = nullptr;
    Color color;
    int32_t depth = 0;  // command bodies open around pos
};
// Parses from pos to the end of the current block (its closing brace, or the text's end).
// Bodies nested more than 32 deep are kept as their literal text.
void process_block(Context* ctx, Formatted_Text_Parser* parser);

}  // namespace tessel
