#pragma once
// Dropdowns: a button showing the current choice of a list, whose press opens a popup of
// the choices. Every dropdown's popup is dropdown_menu_items: typing a letter or digit
// shows a search box that filters and ranks the items (best first), Up and Down step the
// selection, a click chooses. The caller owns the selected index and reads it every frame;
// the popup writes it when the user types, steps or chooses (only a click reports bits).
//
//   static int64_t mode = 0;
//   const std::string_view items[] = {"Linear", "Smooth", "Step"};
//   if (dropdown(ctx, "##mode", &mode, items, Unit::px(0), Hand_Cursor) & Changed) apply(mode);
//
// A selected index outside the items (a value read from a file) shows an empty label and
// marks no row; choosing or stepping always stores a valid index.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "binser/names.h"
#include "tessel/context.h"

namespace tessel {

// One per dropdown, made when a letter or digit is first typed into its popup; it lives
// with the context, which frees the text when it ends.
struct Search_Box_State {
    std::string text;
    bool just_opened = false;  // the popup opened this frame and nothing is typed yet
};

// The label of a button that shows item `index` (nothing for an index outside the items)
// and keeps the id of `id_suffix` ("###button") whatever the item says.
std::string shown_item(std::span<const std::string_view> items, int64_t index, std::string_view id_suffix);

// The popup "#dropdown" of the current id scope: the items (filtered and ranked while a
// search text shows) and the keyboard step. The OR of the rows' results; 0 while closed.
uint32_t dropdown_menu_items(Context* ctx, int64_t* selected, std::span<const std::string_view> items,
                             Unit popup_size);

// The button labelled with the selected item and its popup, at least `popup_size` wide.
uint32_t dropdown(Context* ctx, std::string_view label, int64_t* selected, std::span<const std::string_view> items,
                  Unit popup_size, uint64_t flags);

// "Auto_Clamped" shows "Auto Clamped": "_" and "-" become blanks (dropped at the start),
// and the first letter and every letter after a blank are upper case.
std::string enum_display_name(std::string_view member);

// The enumeration's members by their display names, in declaration order.
template <binser::Named_Enum E>
std::span<const std::string_view> enum_display_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> text;
        for (const auto& member : binser::enum_members<E>) text.push_back(enum_display_name(member.name));
        return text;
    }();
    static const std::vector<std::string_view> views(names.begin(), names.end());
    return views;
}

// A dropdown over the members of an enumeration. A value that is no member (read from a
// file) stays as it is until the user chooses one.
template <binser::Named_Enum E>
uint32_t dropdown_enum(Context* ctx, std::string_view label, E* value, Unit popup_size, uint64_t flags) {
    const auto& members = binser::enum_members<E>;
    int64_t index = -1;
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].value == *value) index = int64_t(i);
    const uint32_t result = dropdown(ctx, label, &index, enum_display_names<E>(), popup_size, flags);
    if (index >= 0 && index < int64_t(members.size())) *value = members[size_t(index)].value;
    return result;
}

struct Preset_Choice {
    int64_t index = 0;    // the chosen preset when the popup reported anything, else 0
    uint32_t result = 0;  // the popup's; Changed: copy preset `index` into the record
};

// The button ("Custom" while `matching` is -1) and popup of a preset dropdown in the id
// scope `id_label`. dropdown_preset calls it.
Preset_Choice dropdown_preset_raw(Context* ctx, std::string_view id_label, int64_t matching,
                                  std::span<const std::string_view> names);

// The presets of a settings record, named in order by the members of the enumeration
// `Names` (one preset per member). The button shows the first preset equal to the record
// (its operator==, never its bytes: padding bytes are indeterminate), or "Custom". The
// caller copies the chosen preset when `result` has Changed.
template <binser::Named_Enum Names, typename Settings>
Preset_Choice dropdown_preset(Context* ctx, const Settings& current,
                              std::span<const std::type_identity_t<Settings>> presets) {
    static const std::string id_label = [] {
        std::string label = "#";
        for (char c : binser::enum_type_name<Names>) label += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        return label + "_preset";
    }();
    const std::span<const std::string_view> names = enum_display_names<Names>();
    const size_t count = std::min(names.size(), presets.size());
    int64_t matching = -1;
    for (size_t i = 0; i < count && matching < 0; ++i)
        if (presets[i] == current) matching = int64_t(i);
    return dropdown_preset_raw(ctx, id_label, matching, names.first(count));
}

// The button between a previous and a next arrow, which step through the items with
// wrap-around; -1 shows "Custom".
uint32_t dropdown_stepper(Context* ctx, std::string_view label, int64_t* selected,
                          std::span<const std::string_view> items);

// The "Multi" button of a choice on which several selected objects disagree: opens or
// closes the popup `popup_label`.
void dropdown_multi(Context* ctx, std::string_view popup_label);

}  // namespace tessel
