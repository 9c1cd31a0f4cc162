#pragma once
// The body of a searchable list window: a search box and the choices that match it, best
// first, picked with the mouse or with Up, Down and Enter. The caller opens the window
// and calls the body every frame while it is open; the body closes it on a choice or on
// Escape.
//
//   Searchable_List_Body body{.label = "#capture_types", .items = items, .clear_on_open = true};
//   if (searchable_list_window(ctx, "Capture Type", searchable_list_body, &body)) use(body.chosen);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

struct List_Item {
    std::string label;   // matched and shown
    std::string detail;  // shown right-aligned and dim; empty for none
    uint64_t value = 0;  // the caller's
};

// Kept per list id for the rest of the run.
struct Searchable_List_State {
    std::string search;
    int64_t selected = 0;  // index into the filtered list
    bool scroll_to_selected = false;
};

// Fills the current window. `search`, when given, is used instead of the list's own
// search text. True in the frame a choice is made: `chosen` holds it and the window is
// closed.
bool searchable_list_window_body(Context* ctx, std::string_view label, std::span<const List_Item> items,
                                 bool clear_on_open, std::string* search, List_Item* chosen);

// The body's arguments, for searchable_list_window's callback.
struct Searchable_List_Body {
    std::string_view label;
    std::span<const List_Item> items;
    bool clear_on_open = false;
    std::string* search = nullptr;
    List_Item chosen;
};
// `data` is a Searchable_List_Body.
bool searchable_list_body(Context* ctx, void* data);

}  // namespace tessel
