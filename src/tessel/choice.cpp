/*
 * Builds composite widgets from the simpler controls and layout calls. tab_grid and radio_list
 * read their selected index from per-id state through stored_index at the start and write it back
 * at the end, so a selection survives across frames without the caller holding it. scale_stepper
 * wraps a number field between two step buttons, whose step size comes from STEP_TABLE through
 * scale_step. loading_dots animates from the context's current time, profiler_section hands its
 * body cell to a view callback the caller supplies, and debug_histogram plots the same bins twice.
 * Each widget pops the ids, sizes, colours, clips or layouts it pushes before returning.
 */
#include "tessel/choice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tessel/button.h"
#include "tessel/collapsible.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/string_conversion/value_format.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel {

namespace {

// Reads as index 0 when no state is stored yet or when the stored value holds another alternative.
int64_t stored_index(const Context* ctx, uint64_t id) {
    const Basic value = get_state(ctx, id, Basic{int64_t(0)});
    const int64_t* index = std::get_if<int64_t>(&value);
    return index != nullptr ? *index : 0;
}

// The shape of the tab grid; tab_grid fills in column_width after tab_grid_shape has chosen the
// counts.
struct Grid {
    int64_t columns = 1, rows = 1;
    int32_t column_width = 0;
};

// Columns of tabs at least `tab_width` wide that fit `width`, `gap` apart.
Grid tab_grid_shape(int32_t width, int32_t tab_width, int32_t gap, int64_t count) {
    Grid g;
    // Example: width 500, tab width 120, gap 2 and seven tabs give 502 / 122 = 4 columns, clamped
    // to [1, 7], and (7 + 3) / 4 = 2 rows. The max with 1 prevents a division by zero; zero tabs
    // give one column and zero rows.
    g.columns = std::clamp<int64_t>((width + gap) / std::max(tab_width + gap, 1), 1, std::max<int64_t>(count, 1));
    g.rows = (count + g.columns - 1) / g.columns;
    return g;
}

void grid_tab(Context* ctx, Rect rect, std::string_view tab, const Tab_Extra* extra, bool selected,
              uint32_t* pressed) {
    const Style& style = ctx->style;
    constexpr uint64_t options = Square_Corners | TEXT_CENTER;
    // The tab's rect is queued and taken straight back with layout_next, so the control is placed
    // through the layout like any other cell.
    queue_rect(ctx, rect);
    rect = layout_next(ctx);
    const uint64_t id = get_id(ctx, tab);
    const uint32_t result = update_control(ctx, id, rect, uint32_t(options));
    draw_rect(ctx, rect, style.color(selected ? Color_Id::Accent_Background : Color_Id::Widget));
    draw_control_text(ctx, rect, label_display_text(tab), style.color(Color_Id::Text),
                      selected ? Font_Id::Font_Bold : Font_Id::Font, options);
    draw_control_highlight(ctx, id, rect, options);
    // The extras are drawn over the tab: the icon in a square at its left edge, the count
    // right-aligned.
    if (extra != nullptr) {
        if (!extra->icon.empty())
            draw_icon_image(ctx, {rect.x, rect.y, rect.h, rect.h}, extra->icon,
                            style.color(selected ? Color_Id::Text : Color_Id::Dynamic_Accent));
        if (extra->count > 0)
            draw_control_text(ctx, rect, fmt::format("({})", extra->count),
                              style.color(selected ? Color_Id::Text : Color_Id::Text_Highlight), Font_Id::Font,
                              TEXT_RIGHT);
        if (!extra->tooltip.empty()) tooltip(ctx, extra->tooltip, "", false, false);
    }
    *pressed = result & Pressed;
}

// Thresholds and steps of the percentage stepper, searched from the top.
struct Step_Row {
    double threshold, step;
};
// Rows are ordered by falling threshold, so the first match is the largest step that applies.
// Example: at 100, plus reaches the 100 row and steps by 25, while minus must exceed a threshold
// and gets 10 from the 10 row.
constexpr Step_Row STEP_TABLE[] = {{200, 50}, {100, 25}, {10, 10}, {1, 1}, {0.1, 0.1}, {0.01, 0.01}, {0.001, 0.005}};

}  // namespace

int64_t tab_grid(Context* ctx, std::string_view label, std::span<const std::string_view> tabs,
                 std::span<const Tab_Extra> extras, int64_t selected, uint32_t* out_flags) {
    push_id_raw(ctx, label);
    const uint64_t state_id = get_id(ctx, "#tab_idx");
    // A negative selection means the caller defers to the stored one.
    if (selected < 0) selected = stored_index(ctx, state_id);
    const Rect cell = layout_next(ctx);
    const Style& style = ctx->style;
    const int32_t gap = style.size(Size_Id::Divider);
    int32_t widest = 0;
    for (std::string_view tab : tabs)
        widest = std::max(widest, int32_t(tessel_renderer::measure_text(style.fonts[size_t(Font_Id::Font)],
                                                                           label_display_text(tab))));
    // Every tab is as wide as the widest label or Min_Tab_Width, whichever is larger, plus padding
    // on both sides and 24 scaled pixels.
    const int32_t tab_width = std::max(style.size(Size_Id::Min_Tab_Width), widest) +
                              2 * style.size(Size_Id::Padding_X) + resolve_unit(ctx, Unit::px(24));
    const auto count = int64_t(tabs.size());
    Grid g = tab_grid_shape(cell.w, tab_width, gap, count);
    // Columns share the cell width less one gap each, but never exceed Max_Tab_Width, or the tab
    // width when that is larger; in the example above, 500 / 4 - 2 = 123.
    g.column_width = std::min(int32_t(cell.w / g.columns) - gap, std::max(style.size(Size_Id::Max_Tab_Width), tab_width));

    const auto columns = int32_t(g.columns), rows = int32_t(g.rows);
    // The whole grid is queued and taken back as the clip, so rows wrapping below the cell stay
    // visible while anything outside the grid is clipped.
    queue_rect(ctx, {cell.x, cell.y, columns * g.column_width + std::max(gap * (columns - 1), 0),
                     rows * cell.h + std::max(gap * (rows - 1), 0)});
    push_clip_rect(ctx, layout_next(ctx), true, 0);
    // A stored index past the end falls to the last tab; with no tabs it becomes -1.
    selected = std::min(selected, count - 1);
    for (int64_t i = 0; i < count; ++i) {
        // Tabs fill row by row: tab i sits in column i % columns and row i / columns, and each row
        // is one cell high plus the gap.
        const Rect rect{cell.x + int32_t(i % g.columns) * (g.column_width + gap),
                        cell.y + int32_t(i / g.columns) * (cell.h + gap), g.column_width, cell.h};
        uint32_t pressed = 0;
        grid_tab(ctx, rect, tabs[size_t(i)], size_t(i) < extras.size() ? &extras[size_t(i)] : nullptr, i == selected,
                 &pressed);
        // A press selects its tab at once, and a later tab pressed in the same frame overrides it.
        if (pressed != 0) {
            selected = i;
            *out_flags |= CHOICE_PRESSED;
        }
    }
    pop_clip_rect(ctx);
    // Written back even when unchanged, so the next frame reads the clamped index.
    set_state(ctx, state_id, Basic{selected});
    pop_id(ctx);
    return selected;
}

int64_t radio_list(Context* ctx, std::string_view label, std::span<const std::span<const Radio_Entry>> blocks,
                   uint32_t* out_flags) {
    push_id_raw(ctx, label);
    // The id pushed for the label also serves as the state key.
    const uint64_t state_id = ctx->last_id;
    int64_t selected = stored_index(ctx, state_id);
    // Each entry is one menu item high plus one divider.
    const int32_t entry_height = ctx->style.size(Size_Id::Divider) + ctx->style.size(Size_Id::Menu_Item_Height);
    int64_t index = 0;
    for (std::span<const Radio_Entry> block : blocks) {
        const Unit fill[] = {Unit::fill()};
        const Unit height[] = {Unit::px(-int32_t(block.size()) * entry_height)};
        layout_row(ctx, fill, height, true);
        layout_split_vertical(ctx, int32_t(block.size()));
        for (const Radio_Entry& entry : block) {
            const bool current = index == selected;
            push_color(ctx, Color_Id::Widget, ctx->style.color(current ? Color_Id::Widget_Selected : Color_Id::Widget));
            // An icon equal to the label is dropped, which leaves a text-only button.
            const std::string_view icon = entry.icon != entry.label ? entry.icon : std::string_view();
            if (button(ctx, entry.label, icon, Hand_Cursor | Square_Corners) & Pressed) {
                selected = index;
                *out_flags |= RADIO_PRESSED;
            }
            pop_color(ctx);
            ++index;
        }
        pop_clip_rect(ctx);
    }
    set_state(ctx, state_id, Basic{selected});
    pop_id(ctx);
    return selected;
}

double scale_step(double value, bool up) {
    for (const Step_Row& row : STEP_TABLE)
        if (up ? row.threshold <= value : row.threshold < value) return row.step;
    // Values below the smallest threshold get a step of 0, so the buttons no longer move them.
    return 0;
}

uint32_t scale_stepper(Context* ctx, std::string_view label, double* value, double min, double max) {
    // Compared at the end; a NaN on entry never equals itself, so it always reports a change.
    const double before = *value;
    // Before the field, which would hold a NaN to the maximum.
    if (std::isnan(*value)) *value = min;
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // Clipped to last_rect, the cell the caller's layout produced most recently.
    push_clip_rect(ctx, ctx->last_rect, true, 0);
    push_size(ctx, Size_Id::Spacing_X, Unit::px(1));
    // A 22-pixel minus button, the field filling the middle and a 22-pixel plus button, placed one
    // pixel apart.
    const Unit widths[] = {Unit::px(22), Unit::fill(), Unit::px(22)};
    const Unit fill[] = {Unit::fill()};
    layout_row(ctx, widths, fill, true);
    push_id_raw(ctx, label);

    constexpr uint64_t step_button = Hand_Cursor | Square_Corners | TEXT_CENTER;
    if (button(ctx, "##minus", "step_minus", step_button) & Submitted) *value -= scale_step(*value, false);
    push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Background));
    number_field(ctx, "Scaling Factor", value, min, max, string_conversion::runtime_format_converter("%.0f%%", ""),
                 Square_Corners | TEXT_CENTER);
    pop_color(ctx);
    if (button(ctx, "##plus", "step_plus", step_button) & Submitted) *value += scale_step(*value, true);
    *value = std::clamp(*value, min, max);

    pop_id(ctx);
    pop_size(ctx);
    pop_clip_rect(ctx);
    pop_layout(ctx);
    // Compared with the value on entry, so a change made by the field or by either button reports
    // Submitted | Changed.
    return *value == before ? 0u : uint32_t(Submitted | Changed);
}

void loading_dots(Context* ctx, std::string_view text) {
    const Rect cell = layout_next(ctx);
    const Style& style = ctx->style;
    // Five phases a second: the integer part chooses the bright dot modulo 3, and the fraction
    // fades it. Example: at 1.3 s the phase is 6.5, so dot 0 is bright and halfway from Text to
    // Dimmer.
    const double phase = ctx->current_time * 5;
    const double f = phase - std::floor(phase);
    const auto bright = int64_t(std::fmod(std::floor(phase), 3.0));
    const Color lit = style.color(Color_Id::Text), dim = style.color(Color_Id::Dimmer);
    // Blends each channel linearly from a to b by the fraction and rounds the result.
    const auto mix = [f](uint8_t a, uint8_t b) { return uint8_t(std::lround((1 - f) * a + f * b)); };
    const Color fading{mix(lit.r, dim.r), mix(lit.g, dim.g), mix(lit.b, dim.b), mix(lit.a, dim.a)};
    const int32_t dot = resolve_unit(ctx, Unit::px(10));
    for (int64_t i = 0; i < 3; ++i)
        draw_icon_image(ctx, {cell.x + int32_t(i) * dot, cell.y, dot, cell.h}, "animation_curve_point",
                        i == bright ? fading : dim);
    // The text starts after the three dots, each 10 scaled pixels wide.
    draw_control_text(ctx, {cell.x + 3 * dot, cell.y, cell.w - 3 * dot, cell.h}, text, style.color(Color_Id::Text),
                      Font_Id::Font, 0);
}

uint32_t profiler_section(Context* ctx, const Profiler_Section_Source& source, int64_t frame_id, bool gpu,
                          int32_t view_height) {
    // Pushed before the hidden check, so the early return pops it as well; the CPU and GPU
    // sections get different id scopes.
    push_id_int(ctx, gpu ? 1 : 0);
    uint32_t result = 0;
    if (source.hidden) {
        pop_id(ctx);
        return result;
    }
    const double milliseconds = source.frame_range_ms[1] - source.frame_range_ms[0];
    // An empty or inverted frame range, or results that aren't ready yet, leave out the timing
    // text.
    const bool has_data = milliseconds > 0 && source.data_ready;
    separator(ctx, Color_Id::Widget);
    if (begin_collapsible(ctx, gpu ? "GPU" : "CPU", gpu ? "profiler_gpu" : "profiler_cpu", true, {}, {}, "",
                          Hand_Cursor | Square_Corners)) {
        const Rect header = ctx->last_rect;
        if (has_data) {
            // The timing text starts 310 scaled pixels into the header and runs to the header's
            // right edge.
            const int32_t x = header.x + resolve_unit(ctx, Unit::px(310));
            draw_control_text(ctx, {x, header.y, header.x + header.w - x, header.h},
                              fmt::format("{:.3f} ms    ID: {}", milliseconds, frame_id),
                              ctx->style.color(Color_Id::Text_Dim), Font_Id::Font, 0);
        }
        const Unit fill[] = {Unit::fill()};
        const Unit spacer[] = {Unit::px(4)};
        const Unit normal[] = {Unit::of(Size_Id::Height)};
        // A 4-pixel spacer row is taken and left empty before the view's row.
        layout_row(ctx, fill, spacer, true);
        layout_next(ctx);
        layout_row(ctx, fill, normal, true);
        Rect cell = layout_next(ctx);
        // A negative view height moves the cell up by its own height before the cell is passed to
        // the view.
        if (view_height < 0) cell.y -= cell.h;
        // Without a view callback the section's body stays empty and the result stays 0.
        if (source.view != nullptr) result = source.view(ctx, {source.data, cell, view_height});
        layout_row(ctx, fill, normal, true);
        end_collapsible(ctx);
    }
    pop_id(ctx);
    return result;
}

void debug_histogram(Context* ctx, std::span<const uint32_t> bins) {
    std::vector<double> counts(bins.begin(), bins.end());
    double maximum = 0;
    // The first bin is left out of the maximum, and adding 1 keeps the maximum above zero, so
    // empty or all-zero bins still scale against 1.
    for (size_t i = 1; i < counts.size(); ++i) maximum = std::max(maximum, counts[i]);
    maximum += 1;
    const Unit fill[] = {Unit::fill()};
    const Unit tall[] = {Unit::px(150)};
    // The same counts are plotted twice, linear then logarithmic, each in its own 150-pixel row.
    for (const bool logarithmic : {false, true}) {
        layout_row(ctx, fill, tall, true);
        const Rect box = draw_crosshair_box(ctx, {0.2, -1});
        draw_histogram_steps(ctx, box, counts, maximum, logarithmic);
    }
}

}  // namespace tessel
