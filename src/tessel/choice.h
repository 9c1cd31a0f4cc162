#pragma once
// Composite choice and indicator widgets: a grid of tabs that wraps to the width it has, a
// vertical list of option buttons in blocks, a percentage stepper with minus and plus
// buttons, three loading dots, a collapsible profiler section and a pair of histogram
// plots. Each keeps at most one value per id and takes cells from the current layout.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// What a tab may show beside its label.
struct Tab_Extra {
    std::string_view icon;     // at its left; none when empty
    int64_t count = 0;         // "(count)" at its right when positive
    std::string_view tooltip;  // none when empty
};

// Bits of the out flags.
inline constexpr uint32_t CHOICE_PRESSED = 0x2;
inline constexpr uint32_t RADIO_PRESSED = 0x3;

// Tabs of equal width in as many columns as fit (at least one) and as many rows as they
// need, in the next cell. `extras` is empty or one per tab. A negative `selected` keeps the
// stored selection (0 at first); a stored index past the end means the last tab.
int64_t tab_grid(Context* ctx, std::string_view label, std::span<const std::string_view> tabs,
                 std::span<const Tab_Extra> extras, int64_t selected, uint32_t* out_flags);

struct Radio_Entry {
    std::string_view label;
    std::string_view icon;  // shown when it differs from the label
};
// One button per entry, the blocks one under the other; the index counts across blocks.
int64_t radio_list(Context* ctx, std::string_view label, std::span<const std::span<const Radio_Entry>> blocks,
                   uint32_t* out_flags);

// The step of the percentage stepper at `value`: minus takes the step of the first
// threshold the value exceeds, plus that of the first it reaches; 0 below the table.
double scale_step(double value, bool up);
// A minus button, the value as a whole percentage and a plus button, held to [min, max]
// (NaN becomes min). Submitted | Changed when the value changed.
uint32_t scale_stepper(Context* ctx, std::string_view label, double* value, double min, double max);

// Three dots whose bright one moves on every 0.2 s, then the text.
void loading_dots(Context* ctx, std::string_view text);

// What a profiler section shows, from the profiler that owns it. The view draws into the
// record's cell and returns its own result bits.
struct Profiler_View_Args {
    void* data = nullptr;
    Rect cell;
    int32_t view_height = 0;
};
struct Profiler_Section_Source {
    bool hidden = false;                       // another profiler is maximised
    std::array<double, 2> frame_range_ms{};    // start and end of the frame shown
    bool data_ready = true;                    // the GPU profiler's results are in
    uint32_t (*view)(Context* ctx, const Profiler_View_Args& args) = nullptr;
    void* data = nullptr;
};
// The "CPU" or "GPU" header (open at first) over the profiler's view; the frame time and id
// when there is data. The view's result; 0 when hidden or closed.
uint32_t profiler_section(Context* ctx, const Profiler_Section_Source& source, int64_t frame_id, bool gpu,
                          int32_t view_height);

// Two plots of the counts in rows 150 high, linear then logarithmic, scaled to one more
// than the largest count after the first bin.
void debug_histogram(Context* ctx, std::span<const uint32_t> bins);

}  // namespace tessel
