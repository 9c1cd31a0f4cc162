#pragma once
// The rows the debug panel (the in-program diagnostics window) is made of: collapsible
// sections whose header reacts across the whole panel width, separators, label and value
// rows, and label and check box rows.
//
//   state.index = 0;                              // at the start of every frame
//   if (tessel_debug_panel::section(ctx, &state, "Timing")) {
//       tessel_debug_panel::value_row(ctx, "FPS", "{:.1f} fps ({:.1f} ms)", fps, ms);
//       tessel_debug_panel::checkbox(ctx, "Paused", &paused);
//   }

#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "tessel/context.h"

namespace tessel_debug_panel {

inline constexpr int32_t SECTION_COUNT = 64;  // sections whose open flags are kept

struct Section_State {
    std::array<bool, SECTION_COUNT> open{};  // by position in drawing order; the panel stores them
    int64_t index = 0;                       // the running section number, 0 at each frame's start
    // Flags of sections past the 64th in a frame: they hold for the run and are never stored.
    std::deque<bool> overflow;
};

// A header row; a click anywhere on its row toggles the section. Returns whether the
// section is open and moves on to the next section number.
bool section(tessel::Context* ctx, Section_State* state, std::string_view label);

// A thin line across the panel in a row of its own.
void separator(tessel::Context* ctx);

// The dim label and the value text beside it; returns the value's drawn width.
int32_t value_row_text(tessel::Context* ctx, std::string_view label, std::string_view value);
// The same with the value formatted from the arguments.
template <typename... Args>
int32_t value_row(tessel::Context* ctx, std::string_view label, fmt::format_string<Args...> format, Args&&... args) {
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), format, std::forward<Args>(args)...);
    return value_row_text(ctx, label, {text.data(), text.size()});
}

// The dim label and a check box that flips `value` on a click.
void checkbox(tessel::Context* ctx, std::string_view label, bool* value);

}  // namespace tessel_debug_panel
