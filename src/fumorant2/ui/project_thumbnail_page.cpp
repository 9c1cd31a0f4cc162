// The Project Settings page Thumbnail: the project's thumbnail previewed (animated when it
// is a flipbook), cleared, captured from a Render node, imported from a PNG file, and its
// flipbook grid, frame count and rate.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/nodes/render.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/project_settings.h"
#include "graph/walks.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/number_text.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/renderer.h"
#include "tessel/slider.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/thumbnail.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Flags shared by the Capture and Import buttons: centred text and a hand cursor.
constexpr uint64_t CENTRED_RIPPLE = tessel::TEXT_CENTER | tessel::Hand_Cursor;

// A thumbnail counts as having an image only when the record, its image and at least one layer all
// exist, because layer 0 is what gets uploaded and measured.
bool has_image(const Project_Thumbnail* t) { return t != nullptr && t->image != nullptr && !t->image->layers.empty(); }

// Made once per image; a new image (import, capture, load) replaces it.
const Thumbnail_Preview_Texture* preview_texture(tessel::Context* ctx, Thumbnail_Preview_Texture* preview,
                                                 const Project_Thumbnail* thumbnail) {
    // Reuse is decided by pointer identity. When the thumbnail's image differs from the one the
    // texture was made from, or is gone, the old texture is released before anything else.
    const void* image = has_image(thumbnail) ? thumbnail->image.get() : nullptr;
    if (preview->image != image) release_thumbnail_preview(ctx, preview);
    // A cached texture is returned as is. With no image the result is null, and the page shows the
    // placeholder.
    if (image == nullptr || preview->texture != nullptr) return preview->texture != nullptr ? preview : nullptr;
    tessel_renderer::Renderer& renderer = ctx->renderer;
    // With no backend or an unconvertible layer, null is returned. `preview->image` is left empty
    // in that case, so the upload is tried again on the next frame.
    if (renderer.backend == nullptr) return nullptr;
    tessel_renderer::Image pixels = tessel_renderer::create_image_from_assetry_image_layer(*thumbnail->image->layers[0]);
    if (pixels.channels == tessel_renderer::Channel_Kind::NONE) return nullptr;
    preview->texture = renderer.backend
                           ->texture_create(renderer.ctx, pixels, tessel_renderer::Texture_Filter::LINEAR,
                                            tessel_renderer::Texture_Wrap::CLAMP, "Project thumbnail",
                                            std::source_location::current())
                           .texture;
    preview->image = image;
    preview->width = pixels.width;
    preview->height = pixels.height;
    // Frame 0 of the animation is anchored to the moment the texture is made, so a newly imported
    // or captured sheet starts from its first frame.
    preview->start_time = ctx->current_time;
    return preview->texture != nullptr ? preview : nullptr;
}

void draw_animated(tessel::Context* ctx, tessel::Rect cell, const Thumbnail_Preview_Texture& preview,
                   const Project_Thumbnail& thumbnail) {
    // Columns and rows are clamped to at least 1, so a zero grid addresses the whole image as one
    // cell.
    const tessel_atlas::Thumbnail sheet{preview.texture,
                                        preview.width,
                                        preview.height,
                                        int32_t(thumbnail.frame_count),
                                        thumbnail.frame_rate,
                                        int32_t(std::max<int64_t>(thumbnail.columns, 1)),
                                        int32_t(std::max<int64_t>(thumbnail.rows, 1))};
    // The frame count is clamped to 1 so the modulo never divides by zero, and elapsed time is
    // clamped to 0. For example, 12 fps after 2.5 s gives floor(30) = 30, and with 16 frames that
    // wraps to frame 14.
    const int64_t count = std::max<int64_t>(thumbnail.frame_count, 1);
    const double elapsed = std::max(ctx->current_time - preview.start_time, 0.0);
    const int64_t frame = int64_t(std::floor(elapsed * thumbnail.frame_rate)) % count;
    // Clipping to the cell with square corners keeps the sheet frame inside the preview.
    tessel::push_clip_rect(ctx, cell, true, tessel::Square_Corners);
    tessel::insert_texture(ctx, cell, sheet, int32_t(frame), 1.0);
    tessel::pop_clip_rect(ctx);
}

// This is the dialog's callback. Button 0 is "Clear", the first entry given in `clear_button`, so
// "Dismiss" leaves the thumbnail alone. After a reset, `preview_texture` sees no image and
// releases the texture on the next frame.
void clear_answer(void* user_data, int64_t button) {
    auto* ui = static_cast<Main_Ui*>(user_data);
    if (button == 0 && ui->project_record != nullptr) ui->project_record->thumbnail.reset();
}

void clear_button(tessel::Context* ctx, Main_Ui* ui, tessel::Rect preview) {
    // The delete button is a square of 16 px after scaling, never smaller than 1 pixel. It sits to
    // the right of the preview, one horizontal spacing away and aligned to its top.
    const int32_t side = std::max(tessel::resolve_unit(ctx, Unit::px(16)), 1);
    tessel::queue_rect(ctx, {preview.x + preview.w + ctx->style.size(Size_Id::Spacing_X), preview.y, side, side});
    const uint32_t result = tessel::button(ctx, "###delete", "delete", tessel::No_Background | tessel::Hand_Cursor);
    // The tooltip shows when the button reports hover, or when the mouse is over its rectangle.
    if (result & tessel::Hovered || tessel::mouse_over_rect(ctx, ctx->last_rect))
        tessel::tooltip(ctx, "Clear Thumbnail", "", true, false);
    if (!(result & tessel::Clicked)) return;
    dialog_box::show_dialog(&ui->dialog, "Clear Thumbnail", "Clear Thumbnail",
                            "Are you sure you want to clear the thumbnail?", "popup_warning", {"Clear", "Dismiss"},
                            clear_answer, ui);
    ui->dialog_shown_frame = ctx->current_frame;
}

void preview_row(tessel::Context* ctx, Main_Ui* ui) {
    Project_Thumbnail* thumbnail = ui->project_record->thumbnail.get();
    tessel::dotted_label(ctx, "Preview", {});
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // A zero-margin cell layout holds a single row sized exactly to the preview, so the sheet
    // frame keeps one frame's aspect.
    const std::array<int32_t, 2> size = thumbnail_preview_size(thumbnail);
    const Unit width[] = {Unit::px(size[0])};
    const Unit height[] = {Unit::px(size[1])};
    tessel::layout_row(ctx, width, height, true);
    // The texture is fetched after the row is laid out. When there is no texture, the same cell
    // gets the placeholder instead.
    const Thumbnail_Preview_Texture* preview = preview_texture(ctx, &ui->project_settings.preview, thumbnail);
    const tessel::Rect cell = tessel::layout_next(ctx);
    if (preview != nullptr) {
        draw_animated(ctx, cell, *preview, *thumbnail);
        clear_button(ctx, ui, cell);
    } else {
        // The placeholder is a disabled button with a transparent face, used only for its centred
        // text, with a rounded outline drawn around the cell.
        tessel::queue_rect(ctx, cell);
        tessel::push_color(ctx, Color_Id::Widget, tessel::Color{0, 0, 0, 0});
        tessel::button(ctx, "No Thumbnail", "", tessel::TEXT_CENTER | tessel::Disabled);
        tessel::pop_color(ctx);
        tessel::draw_rect_rounded_outline(ctx, cell, ctx->style.color(Color_Id::Dimmer),
                                          ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);
    }
    tessel::pop_layout(ctx);
    // The note appears only while a previewed thumbnail is not yet committed. The `layout_next`
    // first advances past a cell of the enclosing page row before the text is placed.
    if (preview != nullptr && !thumbnail->committed) {
        tessel::layout_next(ctx);
        tessel::text(ctx, "Note: The project needs to be saved to commit the current thumbnail.",
                     tessel::Font_Id::Font);
    }
}

// Falls back to the node type's label when the user has not named the node.
std::string_view node_label(const nodes::Node_Render* node) {
    return node->label.empty() ? node->info->label : std::string_view(node->label);
}

// The stored choice, clamped to the list; written back.
int64_t clamped_choice(tessel::Context* ctx, std::string_view key, int64_t count) {
    // The state id hashes the window name and then the key, so the slot does not depend on the ID
    // stack. A missing or non-integer value reads as 0. The value is clamped to 0..count-1, with 0
    // when the list is empty, and written back. For example, a stored 5 with 3 entries becomes 2.
    const uint64_t id = tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, PROJECT_SETTINGS_WINDOW), key);
    const tessel::Basic stored = tessel::get_state(ctx, id, tessel::Basic{int64_t(0)});
    const int64_t* index = std::get_if<int64_t>(&stored);
    const int64_t chosen = std::clamp<int64_t>(index != nullptr ? *index : 0, 0, std::max<int64_t>(count - 1, 0));
    tessel::set_state(ctx, id, tessel::Basic{chosen});
    return chosen;
}

void store_choice(tessel::Context* ctx, std::string_view key, int64_t value) {
    // Uses the same id derivation as `clamped_choice`, so both read and write the same slot.
    const uint64_t id = tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, PROJECT_SETTINGS_WINDOW), key);
    tessel::set_state(ctx, id, tessel::Basic{value});
}

void capture_row(tessel::Context* ctx, Main_Ui* ui, const std::vector<nodes::Node_Render*>& render_nodes) {
    tessel::dotted_label(ctx, "Capture", {});
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    // Only Render nodes exporting as a flipbook with at least one mapping row can capture, which
    // also guarantees that the chosen node's row list is non-empty.
    std::vector<nodes::Node_Render*> usable;
    for (nodes::Node_Render* node : render_nodes)
        if (node->export_mode == nodes::Export_Image_Mode::Flipbook && !node->rows.empty()) usable.push_back(node);
    if (usable.empty()) {
        tessel::text(ctx,
                     "There are no Render nodes that can be used to capture a thumbnail. Make sure there is a Render "
                     "node with at least one mapping and Export Mode set to Flipbook.",
                     tessel::Font_Id::Font);
        // The cell layout is popped before the early return to keep the layout stack balanced.
        tessel::pop_layout(ctx);
        return;
    }
    std::vector<std::string_view> node_names;
    for (const nodes::Node_Render* node : usable) node_names.push_back(node_label(node));
    // The node is chosen before the dropdowns run, so the row list and the Capture button use the
    // stored choice. A new node picked this frame takes effect on the next one, when the row index
    // is clamped to its rows.
    int64_t node_index = clamped_choice(ctx, "#node_idx", int64_t(usable.size()));
    nodes::Node_Render* node = usable[size_t(node_index)];
    std::vector<std::string_view> row_names;
    // Destinations without a name are listed as "Unnamed".
    for (const auto& row : node->rows) row_names.push_back(row->dst.name.empty() ? "Unnamed" : row->dst.name);
    int64_t row_index = clamped_choice(ctx, "#row_idx", int64_t(row_names.size()));

    tessel::layout_split(ctx, 2);
    if (tessel::dropdown(ctx, "Render Nodes", &node_index, node_names, Unit::px(0), tessel::Hand_Cursor) &
        tessel::Changed)
        store_choice(ctx, "#node_idx", node_index);
    if (tessel::dropdown(ctx, "Render Rows", &row_index, row_names, Unit::px(0), tessel::Hand_Cursor) &
        tessel::Changed)
        store_choice(ctx, "#row_idx", row_index);
    tessel::pop_clip_rect(ctx);
    // The capture itself is done by the UI hook, given the selected node and row index.
    if (tessel::button(ctx, "Capture", "", CENTRED_RIPPLE) & tessel::Clicked)
        ui->hooks.capture_thumbnail(ui, node, row_index);
    tessel::pop_layout(ctx);
}

void import_row(tessel::Context* ctx, Main_Ui* ui, const std::vector<nodes::Node_Render*>& render_nodes) {
    tessel::dotted_label(ctx, "Import File", {});
    // Nothing happens until Import is clicked. Then the hook's file dialog, limited to PNG files,
    // asks for a path, and cancelling it returns here with nothing changed.
    if (!(tessel::button(ctx, "Import", "", CENTRED_RIPPLE) & tessel::Clicked)) return;
    const std::optional<std::string> path = ui->hooks.open_file_dialog(ui, "Open Thumbnail", "PNG Files", "png");
    if (!path) return;
    std::unique_ptr<Project_Thumbnail> thumbnail = ui->hooks.load_thumbnail_file(ui, *path);
    // A file that cannot be loaded shows an error dialog naming the path, and the current
    // thumbnail is kept.
    if (!thumbnail) {
        dialog_box::show_dialog(&ui->dialog, "Thumbnail Error", "Failed to read the image", *path, "popup_error",
                                {"Okay"}, nullptr, nullptr, tessel::Text_Origin::Outside);
        ui->dialog_shown_frame = ctx->current_frame;
        return;
    }
    // An imported sheet is laid out as the project's Render node would capture it.
    if (!render_nodes.empty()) {
        const auto& col_row = render_nodes.front()->sizes.flipbook_col_row;
        // Only the first Render node's flipbook grid is used, rounded and clamped to at least 1.
        // For example, 4 x 4 gives 16 frames. With no Render node at all, the loaded thumbnail
        // keeps its own grid and its imported flag is not set here.
        thumbnail->columns = std::max<int64_t>(int64_t(std::llround(col_row[0])), 1);
        thumbnail->rows = std::max<int64_t>(int64_t(std::llround(col_row[1])), 1);
        thumbnail->frame_count = thumbnail->columns * thumbnail->rows;
        thumbnail->imported = true;
    }
    // Replacing the record changes the image pointer, so `preview_texture` releases the old
    // texture and uploads the new one on the next frame.
    ui->project_record->thumbnail = std::move(thumbnail);
}

// The textbox edits an `__int128`, so the value is widened and narrowed back by the caller. The
// allowed range is 1..max. The unit string travels as user data, is appended when formatting, and
// is only read.
__int128 integer_field(tessel::Context* ctx, std::string_view label, int64_t value, int64_t max,
                       const std::string* unit, bool* changed) {
    __int128 wide = value;
    const auto format = [](const __int128* v, void* user) {
        return fmt::format("{}{}", std::string(tessel::format_i128("%v", *v)), *static_cast<const std::string*>(user));
    };
    const auto parse = [](std::string_view text, void*) {
        while (!text.empty() && !(text.back() >= '0' && text.back() <= '9')) text.remove_suffix(1);
        return tessel::parse_i128(text);
    };
    *changed = (tessel::number_textbox(ctx, label, &wide, 1, max, format, parse, const_cast<std::string*>(unit),
                                       0) &
                tessel::Changed) != 0;
    return wide;
}

void grid_rows(tessel::Context* ctx, Project_Thumbnail* thumbnail) {
    // The unit strings are static so the addresses passed as user data stay valid.
    static const std::string columns_unit = " columns", rows_unit = " rows", frames_unit = " frames";
    tessel::dotted_label(ctx, "Columns / Rows", {});
    tessel::layout_split(ctx, 2);
    bool columns_changed = false, rows_changed = false;
    thumbnail->columns = int64_t(integer_field(ctx, "Columns", thumbnail->columns, 256, &columns_unit, &columns_changed));
    thumbnail->rows = int64_t(integer_field(ctx, "Rows", thumbnail->rows, 256, &rows_unit, &rows_changed));
    tessel::pop_clip_rect(ctx);
    // Editing either grid dimension resets the frame count to the full grid, for example 4 columns
    // x 3 rows gives 12 frames.
    if (columns_changed || rows_changed) thumbnail->frame_count = thumbnail->columns * thumbnail->rows;

    const int64_t cells = thumbnail->columns * thumbnail->rows;
    // A 1 x 1 grid (or smaller) is a still image, so no frame count or rate is shown.
    if (cells <= 1) return;
    tessel::dotted_label(ctx, "Frame Count", {});
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    // The frame count field fills the row, and an 80 px cell beside it shows the "(max: N)" hint.
    const Unit widths[] = {Unit::fill(), Unit::px(80)};
    tessel::layout_row(ctx, widths, {}, true);
    bool count_changed = false;
    // The frame count may be at most the number of grid cells.
    const __int128 count = integer_field(ctx, "Frame Count", thumbnail->frame_count, cells, &frames_unit, &count_changed);
    if (count_changed) thumbnail->frame_count = int64_t(count);
    tessel::label_colored(ctx, fmt::format("(max: {})", cells), Color_Id::Dimmer, 0);
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);

    tessel::dotted_label(ctx, "Frame Rate", {});
    // The frame rate runs from 1 to 60 fps in steps of 1.
    tessel::slider(ctx, "Frame Rate", &thumbnail->frame_rate, 1, 60, 1.0,
                   string_conversion::runtime_format_converter("%.0f", "fps"), 0);
}

}  // namespace

// Without an image the preview is 128 x 128. Otherwise one frame's aspect is fitted inside 128 x
// 128. For example, a 1024 x 512 sheet with 2 columns and 4 rows has 512 x 128 frames (aspect 4),
// so the preview is 128 x 32. An aspect of 0.5 gives 64 x 128, and a zero frame height is treated
// as aspect 1.
std::array<int32_t, 2> thumbnail_preview_size(const Project_Thumbnail* thumbnail) {
    if (!has_image(thumbnail)) return {128, 128};
    const assetry::Image_Layer& layer = *thumbnail->image->layers[0];
    const double frame_w = double(layer.width) / double(std::max<int64_t>(thumbnail->columns, 1));
    const double frame_h = double(layer.height) / double(std::max<int64_t>(thumbnail->rows, 1));
    const double aspect = frame_h > 0 ? frame_w / frame_h : 1.0;
    std::array<int32_t, 2> size{128, 128};
    if (aspect < 1) size[0] = int32_t(128 * aspect);
    if (aspect > 1) size[1] = int32_t(128 / aspect);
    return {std::max(size[0], 1), std::max(size[1], 1)};
}

void release_thumbnail_preview(tessel::Context* ctx, Thumbnail_Preview_Texture* preview) {
    // The texture is destroyed only when a backend exists. The state is reset in every case, so
    // the next `preview_texture` call finds no image and makes a new texture.
    if (preview->texture != nullptr && ctx->renderer.backend != nullptr)
        ctx->renderer.backend->texture_destroy(ctx->renderer.ctx, preview->texture);
    *preview = {};
}

void project_settings_thumbnail(tessel::Context* ctx, Main_Ui* ui, std::string_view) {
    // The panel background is drawn in `Background3`. The colour is popped right after
    // `begin_panel`, which has already taken it.
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background3));
    tessel::begin_panel(ctx, "#thumbnail_settings", tessel::Square_Corners);
    tessel::pop_color(ctx);
    // Each setting gets a filling label column and a 260 px control column.
    const Unit widths[] = {Unit::fill(), Unit::px(260)};
    tessel::layout_row(ctx, widths, {}, true);

    std::vector<nodes::Node_Render*> render_nodes;
    // All Render nodes of the project graph are gathered once per frame and shared by Capture (the
    // choice list) and Import (the grid).
    graph::get_all_nodes_of_type(ui->project_record->graph, &render_nodes);
    preview_row(ctx, ui);
    capture_row(ctx, ui, render_nodes);
    import_row(ctx, ui, render_nodes);
    Project_Thumbnail* thumbnail = ui->project_record->thumbnail.get();
    // The grid controls appear only once a texture exists. Since `preview_row` ran earlier this
    // frame, that texture already matches the current image.
    if (ui->project_settings.preview.texture != nullptr && has_image(thumbnail)) grid_rows(ctx, thumbnail);
    tessel::end_panel(ctx, 0);
}

}  // namespace fumorant2
