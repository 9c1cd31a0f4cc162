/*
 * Builds the notice that replaces the viewport when the graph cannot simulate, the icon-and-text
 * list that notice uses, and the statistics overlay. ui_graph_error_notice gathers the graph's
 * errors that belong to no node and draws them only when there is at least one. Its return value
 * tells the caller whether the notice took the view's place. For statistics, ui_viewport_stats
 * first advances the frame clock, then converts a Viewport_Stats_Source into nine label/value rows
 * and draws them as two columns.
 */
#include "fumorant2/ui/viewport_notice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/ui/viewport_area.h"
#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/labels.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Unit;

// Only errors with no owning node become steps. A null graph yields no steps, so no notice is
// drawn.
std::vector<std::string_view> graph_fix_steps(graph::Context* graph) {
    std::vector<std::string_view> steps;
    if (graph != nullptr)
        for (const nodes::Graph_Error& e : nodes::get_all_graph_errors(graph, true))
            if (e.node == nullptr) steps.push_back(e.text);
    return steps;
}

std::string graph_notice_heading(size_t steps) {
    // One step gives "step needs"; two or more give "steps needs". Zero also reads "step", because
    // only counts above 1 add the "s".
    return fmt::format("For the simulation to render the following step{} needs to be taken:", steps > 1 ? "s" : "");
}

bool ui_graph_error_notice(tessel::Context* ctx, graph::Context* graph) {
    const std::vector<std::string_view> steps = graph_fix_steps(graph);
    // With nothing missing, the function draws nothing and returns false, and the caller draws the
    // scene instead.
    if (steps.empty()) return false;
    notice_box(ctx, "poor_robot");
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    ui_action_list(ctx, graph_notice_heading(steps.size()), steps);
    tessel::pop_layout(ctx);
    return true;
}

void ui_action_list(tessel::Context* ctx, std::string_view heading, std::span<const std::string_view> items) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    tessel::text(ctx, heading, tessel::Font_Id::Font);
    const Unit columns[] = {Unit::px(16), Unit::fill()};
    tessel::layout_row(ctx, columns, {}, true);
    // Resolved at the current UI scale. Each item's text cell is queued this many pixels below its
    // layout cell, so the text sits slightly lower than the icon beside it.
    const int32_t shift = tessel::resolve_unit(ctx, Unit::px(2));
    for (std::string_view item : items) {
        // The icon fills the 16 px column, and the queued rect then places the text in the fill
        // column. Each item therefore uses exactly two cells of the two-column row.
        tessel::draw_icon(ctx, 0, tessel::layout_next(ctx), "attention_color", 0);
        const tessel::Rect cell = tessel::layout_next(ctx, false);
        tessel::queue_rect(ctx, {cell.x, cell.y + shift, cell.w, cell.h});
        tessel::text(ctx, item, tessel::Font_Id::Font);
    }
}

double stats_frames_per_second(Stats_Frame_Clock* clock, double now) {
    // The first call has no previous time, so it only records `now` and stores no interval.
    if (clock->last_time) {
        clock->deltas[size_t(clock->index)] = now - *clock->last_time;
        // The 32 slots form a ring buffer. Example: after writing slot 31, index wraps to 0, and
        // the next interval overwrites the oldest one.
        clock->index = (clock->index + 1) % int64_t(clock->deltas.size());
        // count stops at 32. Until then, the filled slots are exactly 0 to count-1, which is why
        // the loop below sums only those.
        clock->count = std::min<int64_t>(clock->count + 1, int64_t(clock->deltas.size()));
    }
    clock->last_time = now;
    double mean = 0.001;
    if (clock->count > 0) {
        double sum = 0;
        for (int64_t i = 0; i < clock->count; ++i) sum += clock->deltas[size_t(i)];
        mean = sum / double(clock->count);
    }
    // Clamping the mean to at least 0.001 s caps the rate at 1000 fps. This keeps a zero or
    // negative interval from giving an infinite or negative rate.
    return 1 / std::max(mean, 0.001);
}

namespace {

std::string particle_count_text(int64_t count) {
    // The thresholds use powers of two. Example: 1,572,864 particles prints "1.5 M", and 1536
    // prints "1.5 K".
    if (count >= 1'048'576) return fmt::format("{:.1f} M", double(count) / 1'048'576);
    if (count >= 1024) return fmt::format("{:.1f} K", double(count) / 1024);
    return fmt::format("{}", count);
}

std::string sim_speed_text(double megavoxels, double step_ms) {
    // The speed is megavoxels per second. Example: 8 Mvox in a 4 ms step gives 8 / 0.004 = 2000
    // Mvox/s. A zero step time gives infinity, and any speed from 10000 up prints as dashes.
    const double speed = step_ms > 0 ? megavoxels / (step_ms * 0.001) : INFINITY;
    return speed < 10000 ? fmt::format("{:.0f} Mvox/s", speed) : "---- Mvox/s";
}

}  // namespace

std::array<Stats_Row, 9> viewport_stats_rows(const Viewport_Stats_Source& s, double fps) {
    const auto& v = s.num_voxels;
    // The dimensions are converted to double before multiplying, so the product of three int64
    // counts cannot overflow. Example: 256×256×256 gives 16.777216, printed "16.8 Mvox".
    const double megavoxels = double(v[0]) * double(v[1]) * double(v[2]) * 1e-6;
    // The vram values are bytes, so dividing by 2^30 prints GiB.
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    return {{
        {"Bounds", fmt::format("{}x{}x{}", v[0], v[1], v[2])},
        {"Voxels", fmt::format("{:.1f} Mvox", megavoxels)},
        {"Sim Time", fmt::format("{:.1f} ms", s.step_ms)},
        {"Sim Speed", sim_speed_text(megavoxels, s.step_ms)},
        {"Resolution", fmt::format("{}x{}", s.output_size[0], s.output_size[1])},
        {"Render Time", fmt::format("{:.1f} ms", s.render_ms)},
        {"UI Framerate", fmt::format("{:.1f} fps", fps)},
        {"VRAM", s.vram ? fmt::format("{:.1f} / {:.1f} GiB", double((*s.vram)[0]) / gib, double((*s.vram)[1]) / gib)
                        : std::string("n/a")},
        {"Particles", particle_count_text(s.particle_count)},
    }};
}

void ui_viewport_stats(tessel::Context* ctx, const Viewport_Stats_Source& source, Stats_Frame_Clock* clock) {
    // The clock must be the same object every frame. Each call stores one interval, so drawing the
    // stats twice in one frame would add a near-zero interval.
    const double fps = stats_frames_per_second(clock, ctx->current_time);
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, Unit::px(0));
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::of(tessel::Size_Id::Divider));
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Small_Bold));
    const Unit columns[] = {Unit::fill(), Unit::fill()};
    const Unit rows[] = {Unit::of(tessel::Size_Id::Menu_Item_Height)};
    // Two equal fill columns with a fixed row height. Each statistic takes one label cell and then
    // one value cell.
    tessel::layout_row(ctx, columns, rows, true);
    const tessel::Color text = ctx->style.color(tessel::Color_Id::Text);
    for (const Stats_Row& row : viewport_stats_rows(source, fps)) {
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), row.label, text, tessel::Font_Id::Font, 0);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), row.value, text, tessel::Font_Id::Font,
                                  tessel::TEXT_RIGHT);
    }
    // The one font and two sizes pushed above are popped here in reverse order.
    tessel::pop_font(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
}

}  // namespace fumorant2
