/*
 * Draws the export progress window each frame from the export run's state. The title carries the
 * truncated percent and, during a variation run, the variation number. Below it comes either a
 * live preview of a single image export or a list of the exporting nodes, then a progress bar, an
 * estimate of the remaining time, and the Cancel and Pause/Resume buttons. Nothing is kept between
 * frames: the exporting nodes are looked up again on every call. The window is re-centred after
 * end_window from its own size, and the preview texture is drawn last, into a rectangle reserved
 * earlier.
 */
#include "fumorant2/ui/export_progress_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fumorant2/export/export.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/project.h"
#include "tessel/button.h"
#include "tessel/context.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/icons.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"
#include "tessel/window.h"

namespace fumorant2 {

namespace {

using tessel::Rect;
using tessel::Unit;

// Width of every content row in unscaled pixels; the preview cell is a square of this side.
constexpr int32_t column_width = 360;
constexpr int32_t button_width = 110;
constexpr int32_t bar_height = 8;
constexpr int32_t row_height = 24;
// The part from "###" on is the window's identity, so the changing percent in the title does not
// make a new window. centre_window hashes the same string to find it.
constexpr std::string_view window_identity = "###Exporting...";
constexpr uint64_t window_flags = tessel::No_Close_Button | tessel::Auto_Size | tessel::No_Move;

// Three dots, one lit at a time, moving with the UI clock.
void loading_dots(tessel::Context* ctx, Rect rect) {
    const int32_t size = std::max(2, rect.h / 4);
    // The lit dot follows the clock times three, truncated, modulo 3. For example, a clock of 2.5
    // gives 7 % 3 = 1, so the middle dot is lit.
    const int64_t lit = int64_t(tessel::now(ctx) * 3) % 3;
    for (int32_t i = 0; i < 3; ++i) {
        tessel::Color color = ctx->style.color(tessel::Color_Id::Text);
        // Unlit dots keep a third of the text colour's alpha.
        if (i != lit) color.a = uint8_t(color.a / 3);
        // Dots are 2*size apart, so each gap is one dot wide; each dot is centred vertically in
        // the rect.
        tessel::draw_rect(ctx, {rect.x + i * size * 2, rect.y + (rect.h - size) / 2, size, size}, color);
    }
}

struct Exporting_Nodes {
    std::vector<graph::Node*> all;  // image, VDB, particle nodes, in that order
    nodes::Node_Render* only_image = nullptr;  // the one image node when nothing else runs
};

// Ids whose node can no longer be found are dropped. only_image is set only when there is exactly
// one render id, no VDB or particle ids, and that one node was found; typed_node decides whether
// it is a Node_Render.
Exporting_Nodes exporting_nodes(const Export_Context& exports) {
    Exporting_Nodes found;
    for (const auto* ids : {&exports.state.render_nodes, &exports.state.vdb_nodes, &exports.state.particle_nodes})
        for (uint64_t id : *ids)
            if (graph::Node* node = export_find_node(exports.host, id)) found.all.push_back(node);
    const Export_State& s = exports.state;
    if (s.render_nodes.size() == 1 && s.vdb_nodes.empty() && s.particle_nodes.empty() && found.all.size() == 1)
        found.only_image = typed_node<nodes::Node_Render>(found.all.front());
    return found;
}

void draw_node_progress(tessel::Context* ctx, graph::Node* node, const Node_Icon_Lookup& icons) {
    // Pushing the node pointer keeps each row's "row" id distinct across nodes.
    tessel::push_id_ptr(ctx, node);
    const Unit width[] = {Unit::px(column_width)};
    const Unit height[] = {Unit::px(row_height)};
    tessel::layout_row(ctx, width, height, true);
    // Without a lookup function the icon name is empty.
    const std::string_view base = icons.icon != nullptr ? icons.icon(icons.data, node->info->type) : "";
    const std::string icon = tessel::format_icon_size_name(base, false);
    tessel::draw_control_text_icon(ctx, tessel::get_id(ctx, "row"), tessel::layout_next(ctx),
                                   nodes::node_display_name(node), icon, ctx->style.color(tessel::Color_Id::Text),
                                   tessel::Font_Id::Font, 0);
    tessel::pop_id(ctx);
}

void draw_progress_bar(tessel::Context* ctx, double fraction) {
    const Unit width[] = {Unit::px(column_width)};
    const Unit height[] = {Unit::px(bar_height)};
    tessel::layout_row(ctx, width, height, true);
    const Rect cell = tessel::layout_next(ctx);
    tessel::draw_rect(ctx, cell, ctx->style.color(tessel::Color_Id::Background3));
    // The filled width is truncated to whole pixels. The caller passes a fraction already clamped
    // to 0..1, so the fill never passes the track.
    tessel::draw_rect(ctx, {cell.x, cell.y, int32_t(fraction * cell.w), cell.h},
                      ctx->style.color(tessel::Color_Id::Success));
}

// The buttons' row; true when "Cancel" was pressed.
bool draw_buttons(tessel::Context* ctx, Export_Context* exports, Project* project) {
    const Unit widths[] = {Unit::fill(), Unit::px(button_width), Unit::px(button_width)};
    const Unit height[] = {Unit::px(row_height)};
    tessel::layout_row(ctx, widths, height, true);
    // The fill cell is left empty, which pushes both buttons to the right edge.
    tessel::layout_next(ctx);
    bool cancelled = false;
    if (tessel::button(ctx, "Cancel", "", tessel::Hand_Cursor) & tessel::Clicked) {
        export_cancel(exports);
        tessel::perform_shortcut(ctx, "force-play");
        cancelled = true;
    }
    const bool playing = project != nullptr && project->playing;
    // Without a project the button still shows "Resume", but pressing it changes nothing.
    if ((tessel::button(ctx, playing ? "Pause" : "Resume", "", tessel::Hand_Cursor) & tessel::Clicked) &&
        project != nullptr)
        project->playing = !project->playing;
    return cancelled;
}

void centre_window(tessel::Context* ctx) {
    tessel::Window* window = tessel::get_window_by_id(ctx, tessel::hash_label(tessel::id_seed(ctx), window_identity),
                                                      tessel::No_Create);
    // With No_Create the window is only looked up; if none exists yet, nothing moves.
    if (window == nullptr) return;
    const Rect bounds = ctx->window_bounds;
    // Uses the window's size as it stands after end_window. For example, bounds at x 0 and width
    // 1920 with a 400-wide window give x = 760.
    window->rect.x = bounds.x + (bounds.w - window->rect.w) / 2;
    window->rect.y = bounds.y + (bounds.h - window->rect.h) / 2;
}

}  // namespace

int64_t export_progress_percent(int64_t done, int64_t total) {
    // For example, 1 of 3 done gives 33.3, truncated to 33.
    return total > 0 ? int64_t(100.0 * double(done) / double(total)) : 0;
}

std::string export_progress_title(int64_t percent, const Variation_Run& variation) {
    if (variation.running)
        return fmt::format("Exporting {}% (Variation {} of {})... {}", percent, variation.index + 1, variation.count,
                           window_identity);
    return fmt::format("Exporting {}%... {}", percent, window_identity);
}

int64_t export_remaining_seconds(int64_t done, int64_t total, double elapsed) {
    // total/done - 1 is the work left as a multiple of the work done, and multiplying by elapsed
    // gives the time left. For example, 25 of 100 done in 10 s gives (4 - 1) * 10 = 30 s. With
    // done at 0 the result is infinite or NaN, and the check below turns that, a negative value
    // (done beyond total) or a huge value into 0.
    const double remaining = (double(total) / double(done) - 1) * elapsed;
    if (!(remaining >= 0) || remaining > 1e15) return 0;
    return int64_t(remaining);
}

double export_preview_aspect(const nodes::Node_Render& node) {
    const nodes::Node_Export2_Image_Sizes& s = node.sizes;
    if (node.export_mode == nodes::Export_Image_Mode::Sequence)
        return s.sprite_size.height != 0 ? s.sprite_size.width / s.sprite_size.height : 1.0;
    // Counts are rounded and kept at least 1. For example, a 1024x512 flipbook with 4x2 cells has
    // 256x256 cells, so the aspect is 1.
    const double columns = std::max<int64_t>(1, nodes::round_integer(s.flipbook_col_row[0]));
    const double rows = std::max<int64_t>(1, nodes::round_integer(s.flipbook_col_row[1]));
    const double cell_height = s.flipbook_size.height / rows;
    return cell_height != 0 ? (s.flipbook_size.width / columns) / cell_height : 1.0;
}

Rect fit_preview(Rect cell, double aspect) {
    // A non-positive, NaN or infinite aspect leaves the cell unchanged.
    if (!(aspect > 0) || !std::isfinite(aspect)) return cell;
    int32_t w = cell.w;
    // The width is filled first; if the height then overflows, the height is filled instead. For
    // example, a 360x360 cell at aspect 2 gives 360x180, offset 90 down. At aspect 0.5 the height
    // would be 720, so the result is 180x360, offset 90 across.
    int32_t h = int32_t(double(w) / aspect);
    if (h > cell.h) {
        h = cell.h;
        w = int32_t(double(h) * aspect);
    }
    return {cell.x + (cell.w - w) / 2, cell.y + (cell.h - h) / 2, w, h};
}

bool export_progress_window(tessel::Context* ctx, Export_Context* exports, Project* project,
                            const Variation_Run& variation, const Node_Icon_Lookup& icons) {
    const Export_State& state = exports->state;
    const int64_t done = state.captured_frames;
    const int64_t total = state.total_frames;
    // Only the bar's fraction is clamped; the percent in the title is not.
    const double fraction = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
    const std::string title = export_progress_title(export_progress_percent(done, total), variation);
    // When begin_window returns false, nothing below runs and no cancel is reported.
    if (!tessel::begin_window(ctx, title, {}, window_flags)) return false;
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(16));
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, Unit::px(16));

    const Exporting_Nodes nodes_now = exporting_nodes(*exports);
    // A GL texture name of the simulator, which the UI renderer links per frame.
    const uint64_t preview_texture = state.preview_chain != nullptr ? state.preview_chain->current_handle : 0;
    // The preview needs both a single image export and a non-zero texture handle; otherwise the
    // node rows are shown.
    const bool preview = nodes_now.only_image != nullptr && preview_texture != 0;
    Rect preview_rect;
    if (preview) {
        const Unit side[] = {Unit::px(column_width)};
        // The same unit for width and height makes the cell square.
        tessel::layout_row(ctx, side, side, true);
        const Rect cell = tessel::layout_next(ctx);
        // Black fills whatever part of the square the fitted preview leaves empty.
        tessel::draw_rect(ctx, cell, {0, 0, 0, 255});
        preview_rect = fit_preview(cell, export_preview_aspect(*nodes_now.only_image));
    } else {
        // The dots and message appear only for more than one node; a single node gets just its
        // row.
        if (nodes_now.all.size() > 1) {
            const Unit widths[] = {Unit::px(row_height), Unit::px(column_width - row_height)};
            const Unit height[] = {Unit::px(row_height)};
            tessel::layout_row(ctx, widths, height, true);
            loading_dots(ctx, tessel::layout_next(ctx));
            tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Multiple nodes are currently exporting",
                                      ctx->style.color(tessel::Color_Id::Text), tessel::Font_Id::Font, 0);
        }
        for (graph::Node* node : nodes_now.all) draw_node_progress(ctx, node, icons);
    }
    draw_progress_bar(ctx, fraction);

    const Unit width[] = {Unit::px(column_width)};
    const Unit text_height[] = {Unit::px(row_height)};
    tessel::layout_row(ctx, width, text_height, true);
    const std::string remaining =
        tessel::time_remaining_to_string(export_remaining_seconds(done, total, state.elapsed), 2);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Estimated Time Remaining: " + remaining,
                              ctx->style.color(tessel::Color_Id::Text), tessel::Font_Id::Font, 0);

    const bool cancelled = draw_buttons(ctx, exports, project);
    // The texture is drawn after all other contents, and it is skipped when Cancel was pressed in
    // this frame.
    if (preview && !cancelled)
        tessel::draw_native_texture(ctx, preview_rect, preview_texture, {0, 1}, {1, 0}, {255, 255, 255, 255});
    // The two pops match the two spacing pushes above.
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::end_window(ctx);
    // Centring runs after end_window, so it uses the size the window has after this frame's
    // contents.
    centre_window(ctx);
    return cancelled;
}

}  // namespace fumorant2
