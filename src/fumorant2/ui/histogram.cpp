/*
 * Builds the inspector's voxel histogram for one channel each frame. ui_histogram pushes
 * "#voxel_histograms" and then the channel's id, fetching a Histogram_Context that all channels in
 * that scope share (the GPU counter buffer, each channel's zoom and the recount bookkeeping) and a
 * per-channel Histogram_Channel (chart texture and log-Y flag). It lays out the chart and its
 * controls, applies drag zoom and the buttons, and queues the texture and axis. Only after that
 * does it run the GPU passes: one compute pass recounts all four channels into the shared buffer
 * when the counts are stale, and a second renders the chosen channel's 100 counters into its
 * texture.
 */
#include "fumorant2/ui/histogram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/ui/main_ui.h"
#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/state_finalizers.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;
using tessel::Rect;
using tessel::Unit;

namespace {

// Id suffixes in channel order (0 density … 3 flames), so each channel gets its own
// Histogram_Channel state.
constexpr std::array<std::string_view, HISTOGRAM_CHANNELS> channel_ids = {"#density", "#temperature", "#fuel",
                                                                          "#flames"};
// Bin widths in each channel's value units at zoom 0; temperature bins are 100 wide, the others
// 0.01.
constexpr std::array<double, HISTOGRAM_CHANNELS> base_bin_width = {0.01, 100, 0.01, 0.01};
// Natural logarithm of 10, the divisor histogram_axis_step uses to get base-10 decades.
constexpr double LN_10 = 2.302585092994046;

// One per "#voxel_histograms" scope; every channel reads and writes it, because one buffer and one
// count hold all four channels.
struct Histogram_Context {
    // 0 means not made yet; release_counts deletes it when the state object goes away.
    uint32_t counts = 0;         // 400 u32 counters; made with the first GPU pass
    int64_t recount_marker = 0;  // the simulation's step counter at the last count
    // Per channel: [0] decades of x zoom, [1] decades of y zoom; dragging moves both, and reset
    // sets them to 0.
    std::array<std::array<double, 2>, HISTOGRAM_CHANNELS> zoom{};
    // What the counters were last counted with; frame -1: never counted.
    int64_t counted_frame = -1;
    // Bin widths at the last count; an x zoom changes them and forces a recount, since the
    // counters depend on the bin width.
    std::array<double, HISTOGRAM_CHANNELS> counted_bin_width{};
};

// `made` records that texture creation was tried, so a failed or backend-less creation is not
// retried every frame.
struct Histogram_Channel {
    tessel_renderer::Texture* texture = nullptr;
    bool log_y = false;
    bool made = false;
};

// Finalizer of the shared state, run when the state object is released.
void release_counts(tessel::Context*, void* state) {
    uint32_t& counts = static_cast<Histogram_Context*>(state)->counts;
    if (counts != 0) fs::delete_ssbo(counts);
}

// Pixel count scaled by the context's unit resolution.
int32_t scaled(const tessel::Context* ctx, int32_t n) { return tessel::resolve_unit(ctx, Unit::px(n)); }

// Hashes "#ctx" under the id of "#voxel_histograms" in the current scope, the key
// histogram_counter_buffer reads the shared state by.
uint64_t context_id(tessel::Context* ctx) {
    return tessel::hash_label(tessel::get_id(ctx, "#voxel_histograms"), "#ctx");
}

// Called with "#voxel_histograms" pushed, so every channel reaches the same object.
Histogram_Context* fetch_context(tessel::Context* ctx) {
    return tessel::get_state_object_by_id<Histogram_Context>(ctx, tessel::get_id(ctx, "#ctx"), release_counts);
}

// The first fetch turns on log Y and creates a 512×128 RGBA texture with nearest filtering; no
// backend or a failed create leaves texture null, and the chart and GPU passes are then skipped.
Histogram_Channel* fetch_channel(tessel::Context* ctx) {
    auto* channel = tessel::get_state_object_by_id<Histogram_Channel>(
        ctx, tessel::get_id(ctx, "#hist"),
        tessel::release_state_texture<Histogram_Channel, &Histogram_Channel::texture>);
    if (channel->made) return channel;
    channel->made = true;
    channel->log_y = true;
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    if (renderer.backend != nullptr) {
        const tessel_renderer::Texture_Result texture = renderer.backend->texture_create(
            renderer.ctx, {HISTOGRAM_WIDTH, HISTOGRAM_HEIGHT, tessel_renderer::Channel_Kind::RGBA, {}},
            tessel_renderer::Texture_Filter::NEAREST, tessel_renderer::Texture_Wrap::CLAMP, "",
            std::source_location::current());
        channel->texture = texture.ok ? texture.texture : nullptr;
    }
    return channel;
}

// Dragging the chart zooms it; the pointer stays hidden where the press began.
void chart_zoom(tessel::Context* ctx, Histogram_Context* hc, int32_t channel, Rect preview) {
    const uint64_t id = tessel::get_id(ctx, "#preview");
    tessel::update_control(ctx, id, preview, 0);
    // Zoom changes only while the chart is the active control, that is, while a press that began
    // on it is held.
    if (ctx->active_id != id) return;
    tessel::Io& io = ctx->io;
    // 1000 px of drag is one decade: dragging 200 px right adds 0.2, so bin widths shrink by
    // 10^0.2 ≈ 0.63×.
    hc->zoom[size_t(channel)][0] += io.mouse_delta[0] * 0.001;
    hc->zoom[size_t(channel)][1] += io.mouse_delta[1] * 0.001;
    // In mouse compatibility mode the pointer is neither hidden nor moved back.
    if (io.use_mouse_compatibility_mode) return;
    io.mouse_cursor = tessel::Mouse_Cursor::None;
    // mouse_pos is reset only when the host actually warped the pointer, so the next frame's delta
    // is measured from the press point.
    if (io.set_mouse_pos != nullptr && io.set_mouse_pos(io.udata, io.mouse_pressed_pos))
        io.mouse_pos = io.mouse_pressed_pos;
}

// Fills the narrow second column: a reset button, then the "Log Y" checkbox.
void chart_buttons(tessel::Context* ctx, Histogram_Context* hc, Histogram_Channel* hist, int32_t channel) {
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, Unit::px(0));
    std::array<double, 2>& zoom = hc->zoom[size_t(channel)];
    // Reset is disabled when there is nothing to reset: no zoom on either axis and log Y already
    // on.
    const bool at_rest = zoom[0] == 0 && zoom[1] == 0 && hist->log_y;
    const Rect reset = tessel::layout_next(ctx);
    // The reset button is narrowed to 22 scaled px, or to the cell if that is smaller.
    tessel::queue_rect(ctx, {reset.x, reset.y, std::min(scaled(ctx, 22), reset.w), reset.h});
    if (tessel::button(ctx, "##reset", "reset", 0x8011 | (at_rest ? uint64_t(tessel::Disabled) : 0)) & tessel::Submitted) {
        zoom = {0, 0};
        hist->log_y = true;
    }
    // The checkbox sits 4 scaled px in from the cell's left edge.
    const Rect check = tessel::layout_next(ctx);
    const int32_t indent = scaled(ctx, 4);
    tessel::queue_rect(ctx, {check.x + indent, check.y, check.w - indent, check.h});
    tessel::checkbox(ctx, "Log Y", &hist->log_y, "", {}, 0x8000);
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
}

// Ticks along the chart's bottom edge; every step.every-th tick is longer and labelled with its
// value.
void chart_axis(tessel::Context* ctx, Rect preview, double bin_width) {
    const int32_t t1 = scaled(ctx, 1), t3 = scaled(ctx, 3), th = scaled(ctx, 20);
    tessel::push_size(ctx, tessel::Size_Id::Padding_X, Unit::px(5));
    const tessel::Color color = ctx->style.color(tessel::Color_Id::Dimmer);
    const Histogram_Axis_Step step = histogram_axis_step(bin_width);
    // Zoomed in past what a double holds, the bin width reaches 0 and the spacing is no
    // number: the ticks then sit as close as they may, which also bounds the loop.
    double spacing = preview.w * step.spacing / (bin_width * HISTOGRAM_BINS);
    // Written as !(>=) so NaN is caught too.
    if (!(spacing >= 2.0 * t1)) spacing = 2.0 * t1;
    const int32_t bottom = preview.y + preview.h;
    for (int64_t k = 0;; ++k) {
        const auto x = int32_t(std::trunc(preview.x + double(k) * spacing));
        // Stops one tick width short of the right edge.
        if (x >= preview.x + preview.w - t1) break;
        const bool major = k % step.every == 0;
        const int32_t length = major ? 2 * t3 : t3;
        tessel::draw_rect(ctx, {x, bottom - length, t1, length}, color);
        if (major)
            tessel::draw_control_text(ctx, {x - 500, bottom, 1000, th}, histogram_tick_label(double(k) * step.spacing),
                                      color, tessel::Font_Id::Font_Small, tessel::TEXT_CENTER);
    }
    tessel::pop_size(ctx);
}

// Counts at most once per UI frame; otherwise recounts when never counted, after the simulation
// stepped, or when any channel's bin width changed.
bool counts_stale(const tessel::Context* ctx, const Histogram_Context& hc, const fs::Context& simulator,
                  const Histogram_Scales& scales) {
    if (hc.counted_frame == ctx->current_frame) return false;
    return hc.counted_frame < 0 || hc.recount_marker != simulator.sim_ctx.steps ||
           hc.counted_bin_width != scales.bin_width;
}

// Zeroes all 400 counters, binds them at storage binding 0, and dispatches one invocation per
// voxel with the four bin widths narrowed to float.
void count_voxels(fs::Context& simulator, Histogram_Context* hc, const Histogram_Scales& scales,
                  std::array<uint32_t, 3> dims) {
    spanprof::Gpu_Block block("Compute Histograms");
    const uint32_t zero = 0;
    glClearNamedBufferData(hc->counts, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
    fs::texture_bind_texture(simulator, fs::Texture_Name::Advection, 0, 1);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, hc->counts);
    const auto& b = scales.bin_width;
    fs::set_uniform_i32x3(simulator, fs::Program_Type::Histograms, "size",
                          {int32_t(dims[0]), int32_t(dims[1]), int32_t(dims[2])});
    fs::set_uniform_f32x4(simulator, fs::Program_Type::Histograms, "bin_size",
                          {float(b[0]), float(b[1]), float(b[2]), float(b[3])});
    fs::execute_compute(simulator, fs::Program_Type::Histograms, dims, true);
}

void draw_chart(tessel::Context* ctx, fs::Context& simulator, const Histogram_Context& hc,
                const Histogram_Channel& hist, int32_t channel, std::array<double, 2> bounds,
                const Histogram_Scales& scales, double voxels) {
    const tessel_renderer::Renderer& renderer = ctx->renderer;
    const auto texture = uint32_t(renderer.backend->texture_handle(renderer.ctx, hist.texture));
    // A texture without a GL name has nothing to draw into.
    if (texture == 0) return;
    spanprof::Gpu_Block block("Draw Histograms");
    // The texture's full height stands for all voxels, or for log10 of them in log mode; e.g. a
    // 64³ volume gives 262144, or about 5.42.
    const double height = hist.log_y ? std::log10(voxels) : voxels;
    const double bin_width = scales.bin_width[size_t(channel)];
    glBindImageTexture(0, texture, 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA8);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, hc.counts);
    constexpr fs::Program_Type draw = fs::Program_Type::Histogram_Draw;
    // The channel's slice of the shared buffer; e.g. channel 2 reads counters 200–299.
    fs::set_uniform_i32(simulator, draw, "bin_offset", channel * HISTOGRAM_BINS);
    // Per texel: 100/512 bins across, and height / (y_scale × 128) counts up, so one more decade
    // of y zoom shows a tenth of the range.
    fs::set_uniform_f32x2(simulator, draw, "pixel_to_hist",
                          {float(double(HISTOGRAM_BINS) / HISTOGRAM_WIDTH),
                           float(height / (scales.y_scale[size_t(channel)] * HISTOGRAM_HEIGHT))});
    // Bounds are converted from value units into bins.
    fs::set_uniform_f32x2(simulator, draw, "bounds", {float(bounds[0] / bin_width), float(bounds[1] / bin_width)});
    fs::set_uniform_bool(simulator, draw, "log_y", hist.log_y);
    fs::execute_compute(simulator, draw, {HISTOGRAM_WIDTH, HISTOGRAM_HEIGHT, 1}, true);
}

void gpu_passes(tessel::Context* ctx, const Main_Ui* ui, Histogram_Context* hc, const Histogram_Channel& hist,
                int32_t channel, std::array<double, 2> bounds, const Histogram_Scales& scales) {
    // Skipped while an export runs, and when there is no simulator or chart texture.
    if (ui == nullptr || ui->simulator == nullptr || ui->export_running || hist.texture == nullptr) return;
    // Made with the first GPU pass: a UI without the simulator has no GL to make it with.
    if (hc->counts == 0) hc->counts = fs::create_ssbo(uint64_t(HISTOGRAM_CHANNELS * HISTOGRAM_BINS) * 4).value_or(0);
    // A failed buffer creation leaves counts at 0, so creation is tried again the next frame.
    if (hc->counts == 0) return;
    fs::Context& simulator = *ui->simulator;
    const std::array<uint32_t, 3> dims = fs::size_of(simulator, fs::Texture_Name::Advection);
    const double voxels = double(dims[0]) * dims[1] * dims[2];
    // An empty volume has nothing to count, and its log10 would be infinite.
    if (voxels == 0) return;
    // No recount while a simulation is in progress; the chart is drawn from the previous counts.
    if (!ui->simulation_in_progress && counts_stale(ctx, *hc, simulator, scales)) {
        count_voxels(simulator, hc, scales, dims);
        hc->recount_marker = simulator.sim_ctx.steps;
        hc->counted_frame = ctx->current_frame;
        hc->counted_bin_width = scales.bin_width;
    }
    draw_chart(ctx, simulator, *hc, hist, channel, bounds, scales, voxels);
}

}  // namespace

// E.g. zoom x = −1 makes bins 10× wider; zoom x = −4 is capped at 10^−3, so bins grow at most
// 1000×. y_scale follows the same cap.
Histogram_Scales histogram_scales(const std::array<std::array<double, 2>, HISTOGRAM_CHANNELS>& zoom) {
    Histogram_Scales s;
    for (size_t i = 0; i < zoom.size(); ++i) {
        s.bin_width[i] = base_bin_width[i] / std::max(std::pow(10.0, zoom[i][0]), 0.001);
        s.y_scale[i] = std::max(std::pow(10.0, zoom[i][1]), 0.001);
    }
    return s;
}

Histogram_Axis_Step histogram_axis_step(double bin_width) {
    // The decade as the chart has always taken it: ln(B) / ln(10) lands a hair below
    // whole powers such as 1000, which then count in the decade below.
    const double decade = std::pow(10.0, std::floor(std::log(bin_width) / LN_10));
    // r normally lies in [1, 10): bin 0.03 gives decade 0.01 and r 3, so {0.2, 5}; bin 0.07 gives
    // {0.5, 4}.
    const double r = bin_width / decade;
    // A bin width of 0 gives decade 0 and r NaN, which fails every range test and falls to the
    // last case, with spacing 0.
    if (r >= 0 && r < 2) return {decade * 10, 5};
    if (r >= 2 && r < 5) return {decade * 20, 5};
    return {decade * 50, 4};
}

// E.g. 1500 → "1.5K", 250 → "250", 0.2 → "0.200".
std::string histogram_tick_label(double value) {
    if (value >= 1000) return fmt::format("{:.1f}K", value / 1000);
    if (value >= 100) return fmt::format("{:.0f}", value);
    if (value >= 10) return fmt::format("{:.1f}", value);
    if (value >= 1) return fmt::format("{:.2f}", value);
    return fmt::format("{:.3f}", value);
}

void ui_histogram(tessel::Context* ctx, const Main_Ui* ui, int32_t channel, std::array<double, 2> bounds) {
    // Out-of-range channels are clamped, so the channel_ids and zoom indexing stay in bounds.
    channel = std::clamp(channel, 0, HISTOGRAM_CHANNELS - 1);
    tessel::push_id_raw(ctx, "#voxel_histograms");
    Histogram_Context* hc = fetch_context(ctx);
    tessel::push_id_raw(ctx, channel_ids[size_t(channel)]);
    Histogram_Channel* hist = fetch_channel(ctx);

    // Two columns: the chart at HISTOGRAM_WIDTH and a 100 px column for the controls.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit columns[] = {Unit::px(HISTOGRAM_WIDTH), Unit::px(100)};
    tessel::layout_row(ctx, columns, {}, true);

    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Rect cell = tessel::layout_next(ctx);
    // The chart's rect is set to the scaled texture size, whatever the cell gives.
    tessel::queue_rect(ctx, {cell.x, cell.y, scaled(ctx, HISTOGRAM_WIDTH), scaled(ctx, HISTOGRAM_HEIGHT)});
    const Rect preview = tessel::layout_next(ctx);
    chart_zoom(ctx, hc, channel, preview);
    tessel::pop_layout(ctx);

    chart_buttons(ctx, hc, hist, channel);
    // Computed after the buttons, so a reset takes effect in this frame's axis and passes.
    const Histogram_Scales scales = histogram_scales(hc->zoom);

    if (hist->texture != nullptr) {
        const tessel_renderer::Renderer& renderer = ctx->renderer;
        const tessel_renderer::Texture_Id_Result id = renderer.backend->texture_reference(renderer.ctx, hist->texture);
        tessel::push_clip_rect(ctx, preview, true, 0);
        // The UVs run from top-left (0,1) to bottom-right (1,0), so the texture is drawn flipped
        // vertically.
        if (id.ok) tessel::draw_texture(ctx, preview, id.id, {0, 1}, {1, 0}, {255, 255, 255, 255});
        tessel::pop_clip_rect(ctx);
    }

    chart_axis(ctx, preview, scales.bin_width[size_t(channel)]);
    const Unit fill[] = {Unit::fill()};
    const Unit gap[] = {Unit::px(8)};
    // Below the chart comes an 8 px gap row taken by an empty cell, then a row at the standard
    // control height.
    tessel::layout_row(ctx, fill, gap, true);
    tessel::layout_next(ctx);
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, fill, height, true);
    tessel::pop_layout(ctx);

    // The GPU passes run after all layout, with the scales that include this frame's reset.
    gpu_passes(ctx, ui, hc, *hist, channel, bounds, scales);
    // Two pops match the two id pushes above.
    tessel::pop_id(ctx);
    tessel::pop_id(ctx);
}

// Reads the shared state without creating it; returns 0 when no histogram was shown in this scope
// or its buffer is not yet made.
uint32_t histogram_counter_buffer(tessel::Context* ctx) {
    const tessel::Basic stored = tessel::get_state(ctx, context_id(ctx), tessel::Basic{static_cast<void*>(nullptr)});
    const void* const* object = std::get_if<void*>(&stored);
    return object != nullptr && *object != nullptr ? static_cast<const Histogram_Context*>(*object)->counts : 0;
}

}  // namespace fumorant2
