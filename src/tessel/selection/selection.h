#pragma once
// The selected items of an editor whose items are drawn every frame (curve and timeline
// keys, gradient stops, the nodes, groups and notes of the graph), and the rubber band
// that selects what it covers.
//
//   selection::begin_items(ctx->io, &sel);
//   for (Key* k : keys) { key_widget(ctx, k); selection::update_item(ctx, &sel, k); }
//   tessel::selection(ctx, &sel.rect, &sel.rect_active);    // the band, for the next frame
//   selection::purge_untouched_items(&sel);
//
// Clicks select (Ctrl toggles); the band selects every item it overlaps, and with Ctrl
// held as it starts toggles them against the selection from before the drag.

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "tessel/context.h"
#include "tessel/style_stack.h"

namespace selection {

template <typename Key, typename Hash = std::hash<Key>>
struct Selection {
    std::unordered_map<Key, bool, Hash> initial;   // the selection when a Ctrl band started
    std::unordered_map<Key, bool, Hash> selected;  // every value is true
    // The items updated this frame, repeats allowed. A list, not a map: an editor that draws
    // many thousand keys refills it every frame, and a selection is usually small.
    std::vector<Key> touched;
    bool rect_was_active = false;                  // the band was active at the last begin_items
    bool rect_active = false;                      // written by the band
    bool changed = false;                          // set by every click on an item
    bool pressed_on_item = false;                  // set by every click on an item; the owner clears it
    bool dragging = false;                         // the owner moves the selected items
    tessel::Rect rect;                             // the band, written by the band
    tessel::Modifiers press_modifiers;             // at the last left press
};

inline bool ctrl_only(tessel::Modifiers m) { return m == tessel::set_of(tessel::Modifier_Key::Ctrl); }

template <typename Key, typename Hash>
void select(Selection<Key, Hash>* s, const Key& key) {
    s->selected[key] = true;
}

template <typename Key, typename Hash>
bool is_selected(const Selection<Key, Hash>& s, const Key& key) {
    const auto it = s.selected.find(key);
    return it != s.selected.end() && it->second;
}

// The start of the frame. While the band is active the selection is rebuilt from it by
// this frame's updates.
template <typename Key, typename Hash>
void begin_items(const tessel::Io& io, Selection<Key, Hash>* s) {
    if (io.mouse_pressed.has(tessel::Mouse_Button::Left)) s->press_modifiers = io.modifiers;
    if (s->rect_active) {
        if (!s->rect_was_active) {
            s->initial.clear();
            if (ctrl_only(io.modifiers))
                for (const auto& [key, value] : s->selected) s->initial[key] = true;
        }
        s->selected.clear();
    }
    s->rect_was_active = s->rect_active;
    s->touched.clear();
}

// A press on an unselected item selects it alone (Ctrl adds it); Ctrl on a selected one
// removes it; a plain press on a selected one keeps the selection, so that a multiple
// selection can be dragged or given a context menu.
template <typename Key, typename Hash>
void click_item(tessel::Context* ctx, Selection<Key, Hash>* s, const Key& key) {
    const bool ctrl = ctrl_only(ctx->io.modifiers);
    if (is_selected(*s, key)) {
        if (ctrl) s->selected.erase(key);
    } else {
        if (!ctrl) s->selected.clear();
        select(s, key);
    }
    s->changed = true;
    s->pressed_on_item = true;
}

// One item drawn this frame, right after its widget; an all-zero rectangle stands for
// that widget's (last_rect).
template <typename Key, typename Hash>
void update_item(tessel::Context* ctx, Selection<Key, Hash>* s, const Key& key, tessel::Rect rect = {}) {
    s->touched.push_back(key);
    const tessel::Io& io = ctx->io;
    if (ctx->active_id == ctx->last_id &&
        (io.mouse_pressed.has(tessel::Mouse_Button::Left) || io.mouse_pressed.has(tessel::Mouse_Button::Right)))
        click_item(ctx, s, key);
    if (!s->rect_active) return;
    const tessel::Rect r = rect == tessel::Rect{} ? ctx->last_rect : rect;
    const tessel::Rect& b = s->rect;
    // Edges that only touch do not count.
    bool inside = std::max(r.x, b.x) < std::min(r.x + r.w, b.x + b.w) &&
                  std::max(r.y, b.y) < std::min(r.y + r.h, b.y + b.h);
    if (const auto it = s->initial.find(key); it != s->initial.end()) inside ^= it->second;
    if (inside)
        select(s, key);
    else
        s->selected.erase(key);
}

// The end of the frame: items not drawn (deleted ones) leave the selection.
template <typename Key, typename Hash>
void purge_untouched_items(Selection<Key, Hash>* s) {
    if (s->selected.empty()) return;
    std::unordered_map<Key, bool, Hash> kept;
    for (const Key& key : s->touched)
        if (s->selected.contains(key)) kept[key] = true;
    s->selected.swap(kept);
}

// Frees the maps; for the owner's finalizer.
template <typename Key, typename Hash>
void delete_selection(Selection<Key, Hash>* s) {
    s->selected = {};
    s->initial = {};
    s->touched = {};
}

}  // namespace selection

namespace tessel {

// The rubber band: a left press on empty space (no active widget, neither Shift nor Alt)
// inside the clip starts it, the drag spans `rect` from the press to the mouse, and the
// release ends it. It is drawn while active and fades out over 0.2 s after the release.
// The band's time lives in the widget state under the id of `rect`'s address.
void selection(Context* ctx, Rect* rect, bool* active);

// Seconds the released band takes to fade.
inline constexpr double SELECTION_FADE_SECONDS = 0.2;

}  // namespace tessel

namespace selection {

// The end of a frame of items in `area`: the rubber band (only a press inside the area
// starts one), the untouched items dropped, and the drag of the pressed items started once
// the mouse leaves its protection, or ended with the left button.
template <typename Key, typename Hash>
void end_items(tessel::Context* ctx, Selection<Key, Hash>* s, tessel::Rect area) {
    tessel::push_clip_rect(ctx, area, true, 0);
    tessel::selection(ctx, &s->rect, &s->rect_active);
    tessel::pop_clip_rect(ctx);
    purge_untouched_items(s);
    const tessel::Io& io = ctx->io;
    if (s->pressed_on_item && !io.mouse_drag_protection) s->dragging = true;
    if (io.mouse_down != tessel::set_of(tessel::Mouse_Button::Left)) {
        s->pressed_on_item = false;
        s->dragging = false;
    }
}

}  // namespace selection
