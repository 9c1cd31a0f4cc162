/*
 * Implements the curve widget and its sampling. Each frame value_curve claims a graph four rows
 * high and draws the cached samples. A press on empty space adds a point, which at once drags as a
 * handle; handles runs dragging and deletion. The table is resampled only when a hash of
 * positions, values and type changes. update_curve_values fills 256 samples from a sorted copy of
 * the points: flat before the first point, interpolated along each segment between points, and
 * flat after the last. The state lives under an id pushed from the label.
 */
#include "tessel/value_curve/value_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "graph/value_kind.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/plots.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace value_curve {

namespace {

using graph::Curve_Interpolation;
using tessel::Mouse_Button;
using tessel::Rect;

constexpr int64_t LAST = int64_t(SAMPLE_COUNT) - 1;

double segment_value(uint8_t type, const std::vector<std::pair<double, double>>& p, size_t i, double u) {
    const double p0 = p[i].first, p1 = p[i + 1].first;
    const double b = p[i].second, c = p[i + 1].second;
    // Two points at one position: the later one's value, never 0 / 0.
    if (p1 == p0) return c;
    const double w = (u - p0) / (p1 - p0);
    switch (Curve_Interpolation(type)) {
        case Curve_Interpolation::Constant: return b;
        case Curve_Interpolation::Linear: return b * (1 - w) + c * w;
        case Curve_Interpolation::Cosine: {
            const double k = (1 - std::cos(std::numbers::pi * w)) / 2;
            return b * (1 - k) + c * k;
        }
        case Curve_Interpolation::Cubic: {
            // A missing neighbour at either end takes the endpoint's value. At w = 0 the cubic
            // gives b, and at w = 1 it gives c.
            const double a = i == 0 ? b : p[i - 1].second;
            const double e = i + 2 == p.size() ? c : p[i + 2].second;
            return b + (c / 2 - a / 2) * w + (a - 2.5 * b + 2 * c - e / 2) * w * w +
                   (-a / 2 + 1.5 * b - 1.5 * c + e / 2) * w * w * w;
        }
    }
    // Reached for a type outside the enum.
    return 0;
}

// Sample indices of a range, kept inside the table: points from outside may lie beyond 0..1.
int64_t index_floor(double p) { return std::clamp<int64_t>(int64_t(std::floor(255 * p)), -1, SAMPLE_COUNT); }
int64_t index_ceil(double p) { return std::clamp<int64_t>(int64_t(std::ceil(255 * p)), -1, SAMPLE_COUNT); }

// 64-bit FNV-1a over raw bytes, starting from the given hash.
uint64_t fnv1a(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t inputs_hash(const std::vector<double>& positions, const std::vector<double>& values, uint8_t type) {
    uint64_t h = fnv1a(0xcbf29ce484222325ull, &type, 1);
    // The raw bytes of the doubles are hashed, so any change to any bit of any value resamples.
    h = fnv1a(h, positions.data(), positions.size() * sizeof(double));
    return fnv1a(h, values.data(), values.size() * sizeof(double));
}

void curve_menu(tessel::Context* ctx, std::vector<double>& positions, std::vector<double>& values) {
    if (!tessel::begin_context_menu(ctx, "#curve_context_menu")) return;
    const auto chosen = [&](std::string_view label) {
        return tessel::menu_item(ctx, label, "", "", 0) & tessel::Submitted;
    };
    if (chosen("Reset")) reset_points(positions, values);
    // Positions are mirrored in place; the array order stays as it was.
    if (chosen("Flip Horizontally"))
        for (double& p : positions) p = 1 - p;
    if (chosen("Flip Vertically"))
        for (double& v : values) v = 1 - v;
    tessel::end_popup(ctx);
}

Rect grown(Rect r, int32_t dx, int32_t dy) { return {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy}; }

uint64_t handle_id(tessel::Context* ctx, size_t j) { return tessel::get_id(ctx, fmt::format("curve_handle{}", j)); }

// Runs the point handles; the point to delete, or -1.
int64_t handles(tessel::Context* ctx, Value_Curve_State* state, Rect g, std::vector<double>& positions,
                std::vector<double>& values) {
    const tessel::Io& io = ctx->io;
    // Handles are one row height square.
    const int32_t p = ctx->style.size(tessel::Size_Id::Height);
    const Rect bounds = grown(g, ctx->style.size(tessel::Size_Id::Spacing_X), ctx->style.size(tessel::Size_Id::Spacing_Y));
    int64_t doomed = -1;
    for (size_t j = 0; j < values.size(); ++j) {
        const uint64_t id = handle_id(ctx, j);
        // The handle is centred on its point and clipped to the graph grown by the spacing, so
        // points on the edges stay clickable.
        const Rect r = tessel::rect_intersect({g.x + int32_t(std::trunc(positions[j] * g.w)) - p / 2,
                                  g.y + int32_t(std::trunc((1 - values[j]) * g.h)) - p / 2, p, p},
                                 bounds);
        tessel::update_control(ctx, id, r, 0);
        if (ctx->active_id == id) {
            state->selected = int64_t(j);
            if (g.w > 0 && g.h > 0) {
                // A dragged point is clamped to 0..1, even when the mouse leaves the graph.
                positions[j] = std::clamp(double(io.mouse_pos[0] - g.x) / g.w, 0.0, 1.0);
                values[j] = 1 - std::clamp(double(io.mouse_pos[1] - g.y) / g.h, 0.0, 1.0);
            }
            if (io.mouse_pressed.has(Mouse_Button::Left) && io.click_count == 2) doomed = int64_t(j);
        }
        const bool selected = state->selected == int64_t(j);
        // Delete works on the selected point without hovering it, but only with no modifiers held.
        if (selected && io.modifiers.empty() && io.key_pressed.has(tessel::Key::Delete)) doomed = int64_t(j);
        tessel::draw_icon_image(ctx, r, "animation_curve_point",
                                ctx->style.color(selected ? tessel::Color_Id::Accent : tessel::Color_Id::Text));
    }
    return doomed;
}

}  // namespace

void reset_points(std::vector<double>& positions, std::vector<double>& values) {
    positions = {0, 1};
    values = {0, 1};
}

void update_curve_values(Value_Curve_State* state, const std::vector<double>& positions,
                         const std::vector<double>& values, uint8_t interpolation) {
    std::vector<std::pair<double, double>> p;
    for (size_t i = 0; i < std::min(positions.size(), values.size()); ++i) p.emplace_back(positions[i], values[i]);
    // Every sample is reset first: x spread evenly over -1..1, and y at -1, value 0, which is what
    // remains when there are no points.
    for (int64_t j = 0; j <= LAST; ++j) state->samples[size_t(j)] = {2 * (double(j) / 255) - 1, -1};
    if (p.empty()) return;
    std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto put = [&](int64_t j, double value) {
        if (j >= 0 && j <= LAST) state->samples[size_t(j)][1] = 2 * value - 1;
    };
    const size_t n = p.size();
    // Example: a first point at 0.2 fills samples 0..51 with its value.
    for (int64_t j = 0; j <= std::min(index_floor(p[0].first), LAST); ++j) put(j, p[0].second);
    for (size_t i = 0; i + 1 < n; ++i) {
        // Segments never overwrite the flat ends. Example, points 0.2, 0.6 and 1: segment 0 fills
        // 52..153 and segment 1 fills 153..254, the later one winning on the shared sample.
        const int64_t from = std::max(index_floor(p[0].first) + 1, index_ceil(p[i].first));
        const int64_t to = std::min(index_ceil(p[n - 1].first) - 1, index_floor(p[i + 1].first));
        for (int64_t j = std::max<int64_t>(from, 0); j <= std::min(to, LAST); ++j)
            put(j, segment_value(interpolation, p, i, double(j) / 255));
    }
    // The last point's value fills from its ceiling index to 255.
    for (int64_t j = std::max<int64_t>(index_ceil(p[n - 1].first), 0); j <= LAST; ++j) put(j, p[n - 1].second);
}

void value_curve(tessel::Context* ctx, std::string_view label, std::vector<double>& positions,
                 std::vector<double>& values, uint8_t interpolation) {
    const Rect cell = tessel::layout_next(ctx);
    // The graph is four layout rows high.
    const Rect g{cell.x, cell.y, cell.w, 4 * cell.h};
    // Queued so the next layout rect taken is the whole graph area.
    tessel::queue_rect(ctx, g);
    tessel::push_id_raw(ctx, label);
    tessel::window_layer(ctx);
    // An empty curve becomes the ramp; surplus positions then get values of 0.
    if (positions.empty()) reset_points(positions, values);
    if (values.size() != positions.size()) values.resize(positions.size(), 0);

    auto* state = tessel::get_state_object_by_id<Value_Curve_State>(ctx, tessel::get_id(ctx, "##value_curve_ctx"));
    // The first frame samples without comparing hashes.
    if (!state->sampled) {
        state->sampled = true;
        state->hash = inputs_hash(positions, values, interpolation);
        update_curve_values(state, positions, values, interpolation);
    }
    // Clears a selection left out of range when the arrays shrank outside the widget.
    if (state->selected >= int64_t(values.size())) state->selected = -1;

    tessel::line_graph_2d(ctx, state->samples, {0, 0});
    const tessel::Io& io = ctx->io;
    // Any press outside the graph drops the selection.
    if (!io.mouse_pressed.empty() && !tessel::mouse_over_rect(ctx, g)) state->selected = -1;

    const uint64_t box = tessel::get_id(ctx, "curve_box");
    const uint32_t result = tessel::update_control(ctx, box, g, 0);
    // Only a press of the left button alone adds a point.
    if (ctx->active_id == box && io.mouse_pressed == tessel::set_of(Mouse_Button::Left) && g.w > 0 && g.h > 0) {
        positions.push_back(double(io.mouse_pos[0] - g.x) / g.w);
        values.push_back(1 - double(io.mouse_pos[1] - g.y) / g.h);
        state->selected = int64_t(values.size()) - 1;
        // The press goes on as a drag of the new point.
        ctx->active_id = handle_id(ctx, values.size() - 1);
    }
    // A right press on the graph opens the context menu.
    if ((result & tessel::Pressed) && io.mouse_pressed.has(Mouse_Button::Right))
        tessel::open_popup(ctx, "#curve_context_menu");
    curve_menu(ctx, positions, values);

    const int64_t doomed = handles(ctx, state, g, positions, values);
    // The last point is swapped into the deleted slot, so arrays are never reordered otherwise; a
    // curve of one point keeps it.
    if (doomed >= 0 && doomed < int64_t(values.size()) && values.size() >= 2) {
        positions[size_t(doomed)] = positions.back();
        values[size_t(doomed)] = values.back();
        positions.pop_back();
        values.pop_back();
        state->selected = -1;
    }

    // Hashed after all edits, so drags, additions, deletions and menu actions resample in the same
    // frame.
    const uint64_t h = inputs_hash(positions, values, interpolation);
    if (h != state->hash) {
        state->hash = h;
        update_curve_values(state, positions, values, interpolation);
    }

    // Following calls, such as a tooltip, refer to the whole graph rather than the last handle.
    ctx->last_rect = g;
    tessel::pop_id(ctx);
    // Both axes are labelled 0 to 100.
    const tessel::Graph_Axis axis{0, 100, "%0.0f"};
    tessel::draw_graph_axes(ctx, g, {}, axis, axis);
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    const tessel::Unit spacer[] = {tessel::Unit::px(8)};
    // An 8 px spacer row is taken and left empty, then a row of normal height is opened for what
    // follows.
    tessel::layout_row(ctx, fill, spacer, true);
    tessel::layout_next(ctx);
    const tessel::Unit height[] = {tessel::Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, fill, height, true);
}

}  // namespace value_curve
