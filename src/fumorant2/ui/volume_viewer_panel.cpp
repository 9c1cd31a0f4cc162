/*
 * Builds the Debug volume viewer tab. The entry point draws, in order, a toolbar with a View menu
 * and scale controls, then the slice image with a mouse probe, and, when floating is on, a side
 * window of rows. Those rows pick the texture chain, the slice and the colour mapping. Every part
 * reads and writes fields of the shared renderer::Volume_Viewer, and slice sizes, colour ranges,
 * scales and swizzles are kept per active texture. The image is drawn before the rows that store
 * the slice size, so it uses the values from the previous frame. The free functions are pure
 * helpers for memory and readback text, slice sizes, image placement and the probed voxel.
 */
#include "fumorant2/ui/volume_viewer_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "binser/names.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/ui/viewer_rows.h"
#include "fumorant2/ui/viewport_notice.h"
#include "fumorant2/ui/viewport_panel.h"
#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/draw.h"
#include "tessel/dropdown_button.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/slider.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;
using fs::Texture_Name;

// The dropdown stores an index into this table, and the entry at that index gives the chain to
// show. A label need not match its chain's enum name, as with "Lighting" for Shadow.
const std::array<Viewer_Texture_Entry, 35> viewer_textures = {{
    {"Velocity", Texture_Name::Velocity},
    {"Advection", Texture_Name::Advection},
    {"Divergence", Texture_Name::Divergence},
    {"Pressure", Texture_Name::Pressure},
    {"Lighting", Texture_Name::Shadow},
    {"Scattering / Emissive", Texture_Name::Mip0},
    {"Animation SDF+Vel 1", Texture_Name::Animation_SDF_Velocity0},
    {"Animation SDF+Vel 2", Texture_Name::Animation_SDF_Velocity1},
    {"Animation SDF+Vel 3", Texture_Name::Animation_SDF_Velocity2},
    {"Animation SDF+Vel 4", Texture_Name::Animation_SDF_Velocity3},
    {"Animation Mask 1", Texture_Name::Animation_Mask0},
    {"Animation Mask 2", Texture_Name::Animation_Mask1},
    {"Animation Mask 3", Texture_Name::Animation_Mask2},
    {"Animation Mask 4", Texture_Name::Animation_Mask3},
    {"Visibility", Texture_Name::Mip0_Adv},
    {"Upscaled Advection", Texture_Name::Advection_Upscaled},
    {"Upscaled Visibility", Texture_Name::Mip_Adv_Upscale},
    {"Collision 0", Texture_Name::Collision0},
    {"Collision 1", Texture_Name::Collision1},
    {"Collision 2", Texture_Name::Collision2},
    {"Collision 3", Texture_Name::Collision3},
    {"Collision 4", Texture_Name::Collision4},
    {"WG Collision Mask 8", Texture_Name::Workgroup_Mask_8},
    {"WG Collision Mask 16", Texture_Name::Workgroup_Mask_16},
    {"JFA", Texture_Name::JFA},
    {"Voxelization Mask R", Texture_Name::Voxelization_Mask_R},
    {"Voxelization Mask G", Texture_Name::Voxelization_Mask_G},
    {"Voxelization Mask B", Texture_Name::Voxelization_Mask_B},
    {"Voxelization Mask A", Texture_Name::Voxelization_Mask_A},
    {"Voxelization Tiles 8", Texture_Name::Auxiliary_8x8x8_Mask},
    {"Voxelization Tiles 16", Texture_Name::Voxelization_16x16x16_Clear_Mask},
    {"Voxelization NB 8", Texture_Name::Voxelization_8x8x8_Masked_Neighboring_Masks},
    {"Voxelization NB 16", Texture_Name::Voxelization_16x16x16_Masked_Neighboring_Masks},
    {"Collision Mask 8", Texture_Name::JFA_8x8x8_Combined_Collision_Mask},
    {"JFA Mask16", Texture_Name::JFA_16x16x16_Clear_Mask_Previous},
}};

namespace {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

// Passed as the flags of the clip rect pushed around the floating controls window.
constexpr uint64_t CLIP_INTERSECT = 512;
// Pixel width of the right-hand column that the floating window is placed in.
constexpr int32_t CONTROLS_WIDTH = 250;
constexpr std::array<std::string_view, 3> AXES = {"X", "Y", "Z"};
constexpr std::array<std::string_view, 4> CHANNELS = {"R", "G", "B", "A"};
constexpr std::array<std::string_view, 4> READBACK_LABELS = {"Readback R", "Readback G", "Readback B", "Readback A"};
constexpr std::array<std::string_view, 3> SWIZZLE_LABELS = {"Color Swizzle R", "Color Swizzle G", "Color Swizzle B"};

// Only these three formats get the integer form of the readback text.
bool is_unsigned(fs::Internal_Texture_Format f) {
    using F = fs::Internal_Texture_Format;
    return f == F::R8UI || f == F::R16UI || f == F::R32UI;
}

int64_t chain_texture_count(const fs::Texture_Swap_Chain& chain) {
    // When the chain has external handles, their count wins over chain_length.
    return chain.external_handles.empty() ? chain.chain_length : int64_t(chain.external_handles.size());
}

std::string_view check_icon(bool on) { return on ? "check_button" : "blank"; }

// The "View" menu button in the first column, then the scale controls at the right.
void toolbar(tessel::Context* ctx, renderer::Volume_Viewer* viewer, tessel::Rect area) {
    tessel::push_layout(ctx, area, {0, 0});
    // The columns are the View button, a filler, the scale stepper and the Scale to Fit checkbox.
    const Unit columns[] = {Unit::px(70), Unit::fill(), Unit::px(110), Unit::px(100)};
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, columns, fill, true);
    tessel::queue_rect(ctx, tessel::layout_next(ctx));
    // Horizontal spacing is zeroed only around the menu button and restored right after it.
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    tessel::menu_bar_button(ctx, "View", "#View", "viewport_view_menu");
    tessel::pop_size(ctx);
    if (tessel::begin_popup(ctx, "#View", Unit::px(160))) {
        const Unit one[] = {Unit::fill()};
        tessel::layout_row(ctx, one, {}, true);
        const uint64_t flags = tessel::Hand_Cursor | tessel::Square_Corners;
        // Each item flips its flag when submitted, and its icon shows the current state.
        if (tessel::menu_item(ctx, "Boundary", "", check_icon(viewer->boundary), flags) & tessel::Submitted)
            viewer->boundary = !viewer->boundary;
        if (tessel::menu_item(ctx, "Floating", "", check_icon(viewer->floating), flags) & tessel::Submitted)
            viewer->floating = !viewer->floating;
        tessel::end_popup(ctx);
    }
    // Skips the filler column.
    tessel::layout_next(ctx);
    const tessel::Rect stepper = tessel::layout_next(ctx);
    // The stepper's cell is always taken at 390, even when the stepper is hidden, so the checkbox
    // keeps the last column.
    if (!viewer->scale_to_fit) {
        const int32_t inset = tessel::resolve_unit(ctx, Unit::px(2));
        tessel::queue_rect(ctx, {stepper.x, stepper.y + inset, stepper.w, stepper.h - 2 * inset});
        // The value is a percentage, since viewer_image_rect multiplies it by 0.01.
        tessel::scale_stepper(ctx, "##display_scale_multiplier", &viewer->display_scale, 0.001, 500);
    }
    tessel::checkbox(ctx, "Scale to Fit", &viewer->scale_to_fit, "", {}, tessel::Hand_Cursor);
    tessel::pop_layout(ctx);
}

void corner_brackets(tessel::Context* ctx, tessel::Rect r) {
    // Stroke thickness is one style-scaled pixel, at least 1.
    const int32_t t = std::max(int32_t(std::lround(ctx->style.scale)), 1);
    // Each arm is a quarter of the shorter side.
    const int32_t l = std::min(r.w / 4, r.h / 4);
    const tessel::Color white{255, 255, 255, 255};
    const int32_t right = r.x + r.w, bottom = r.y + r.h;
    // Each corner has a horizontal arm plus a vertical arm that starts one thickness past it, so
    // the two do not overlap.
    const tessel::Rect bars[] = {
        {r.x, r.y, l, t},          {r.x, r.y + t, t, l},          // top left
        {right - l, r.y, l, t},    {right - t, r.y + t, t, l},    // top right
        {r.x, bottom - t, l, t},   {r.x, bottom - t - l, t, l},   // bottom left
        {right - l, bottom - t, l, t}, {right - t, bottom - t - l, t, l},  // bottom right
    };
    for (const tessel::Rect& bar : bars) tessel::draw_rect(ctx, bar, white);
}

// The image of the slice and the probe under the mouse.
tessel::Rect image(tessel::Context* ctx, renderer::Volume_Viewer* viewer, tessel::Rect view) {
    // t indexes the per-texture arrays on the viewer.
    const size_t t = size_t(viewer->active_texture);
    const renderer::Viewer_Output_Texture& out = viewer->output_texture;
    const tessel::Rect img = viewer_image_rect(view, {out.width, out.height},
                                               {viewer->slice_width[t], viewer->slice_height[t]},
                                               viewer->scale_to_fit, viewer->display_scale);
    const uint64_t id = tessel::get_id(ctx, "debug_volume_viewer");
    // A click anywhere in the view, not just on the image, toggles whether the probe is pinned.
    if (tessel::update_control(ctx, id, view, 0) & tessel::Clicked) viewer->probe_pinned = !viewer->probe_pinned;
    const std::array<int32_t, 2> mouse = ctx->io.mouse_pos;
    viewer->mouse_position = {mouse[0], mouse[1]};
    for (size_t a = 0; a < 2; ++a) {
        const int32_t origin = a == 0 ? img.x : img.y, extent = a == 0 ? img.w : img.h;
        // The probe is taken at the pixel centre relative to the image and clamped to 0..1, so a
        // mouse outside the image probes the nearest edge. Example: img.x = 100, w = 200, mouse x
        // = 199 gives 99.5/200 = 0.4975.
        viewer->probe_uv[a] = std::clamp((double(mouse[a] - origin) + 0.5) / std::max(extent, 1), 0.0, 1.0);
    }
    // The image's on-screen size is written back to the viewer for the renderer.
    viewer->display_size = {img.w, img.h};

    // Nothing is drawn without an output texture or with an empty image rect.
    if (out.handle != 0 && img.w > 0 && img.h > 0) {
        const std::array<int32_t, 2> drawn = renderer::fit_slice_aspect({img.w, img.h}, {out.width, out.height});
        // Output sides of 0 or 1 count as 1, so the divisions below stay finite.
        const double tw = out.width < 2 ? 1 : out.width, th = out.height < 2 ? 1 : out.height;
        // As with the scene image, the v coordinates are swapped to flip the picture vertically,
        // and each fraction is capped at 1.
        tessel::draw_native_texture(ctx, img, out.handle, {0, std::min(drawn[1] / th, 1.0)},
                                    {std::min(drawn[0] / tw, 1.0), 0}, tessel::Color{255, 255, 255, 255});
    }
    if (viewer->boundary) corner_brackets(ctx, img);
    // The widget reports the whole view, not the image, as its rect.
    ctx->last_rect = view;
    ctx->last_id = id;
    return img;
}

void chain_rows(tessel::Context* ctx, renderer::Volume_Viewer* viewer, const fs::Texture_Swap_Chain& chain) {
    const auto& s = chain.size;
    viewer_info_row(ctx, "Sim Resolution", fmt::format("{} x {} x {}", s[0], s[1], s[2]), Color_Id::Text);
    // A chain never made has no format: nothing of it can be read back.
    const uint32_t components = viewer_readback_rows(chain.format);
    viewer_info_row(ctx, "Texture Format", components == 0 ? "unknown" : binser::enum_name(chain.internal),
                    Color_Id::Text);
    viewer_info_row(ctx, "Memory Size", viewer_memory_text(chain.data_size, chain_texture_count(chain)),
                    Color_Id::Text);
    for (uint32_t c = 0; c < components; ++c)
        viewer_info_row(ctx, READBACK_LABELS[c], viewer_readback_text(chain.internal, viewer->readback[c]),
                        Color_Id::Text);
}

void slice_rows(tessel::Context* ctx, renderer::Volume_Viewer* viewer, const std::array<uint32_t, 3>& size) {
    const size_t t = size_t(viewer->active_texture);
    viewer_dropdown_row(ctx, "Slice Direction", AXES, &viewer->slice_direction);
    // The dropdown value is clamped to 0..2, so an out-of-range value still names a real axis.
    const int64_t axis = std::clamp<int64_t>(viewer->slice_direction, 0, 2);
    const auto [w, h] = viewer_slice_size(axis, size);
    // These are stored for the active texture only; image() reads them on the next frame.
    viewer->slice_width[t] = w;
    viewer->slice_height[t] = h;

    if (viewer->probe_pinned) {
        // A pinned probe drives the slice through its voxel's centre. Example: voxel 10 of 64
        // gives 10.5/64 = 0.1640625. A zero size divides by 1.
        viewer->slice_position = (double(viewer->probe_voxel[size_t(axis)]) + 0.5) / std::max<uint32_t>(size[axis], 1);
        // Follows the pinned voxel: shown, not edited.
        viewer_info_row(ctx, "Slice Position", fmt::format("{}", viewer->slice_position), Color_Id::Text_Dim);
    } else {
        viewer_slider_row(ctx, "Slice Position", &viewer->slice_position, 0, 1);
        // An unpinned probe follows the mouse on the slice the slider chose.
        viewer->probe_voxel = viewer_probe_voxel(viewer->probe_uv, axis, viewer->slice_position, size);
    }
    const auto& p = viewer->probe_voxel;
    viewer_info_row(ctx, "Read Voxel", fmt::format("{} x {} x {}", p[0], p[1], p[2]),
                    viewer->probe_pinned ? Color_Id::Accent : Color_Id::Text);
    // The layer is shown as whole and fractional parts. Example: size 64 at position 0.5 reads "32
    // + 0.000000".
    const double layer = double(size[axis]) * viewer->slice_position;
    viewer_info_row(ctx, "Sliced Layer", fmt::format("{} + {:f}", int64_t(layer), layer - std::floor(layer)),
                    Color_Id::Text);
}

void colour_rows(tessel::Context* ctx, renderer::Volume_Viewer* viewer) {
    const size_t t = size_t(viewer->active_texture);
    // "Color Range": two sliders on one row.
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    tessel::draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget));
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit widths[] = {Unit::fill(), Unit::px(75), Unit::px(75)};
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, widths, fill, true);
    tessel::label_colored(ctx, "Color Range", Color_Id::Text_Dim, 0);
    const auto format = string_conversion::runtime_format_converter("%v", "");
    tessel::slider(ctx, "##range_min", &viewer->range_min[t], -1, 1, 1, format, 512);
    // The extra id level keeps the second slider from sharing the first one's id.
    tessel::push_id_int(ctx, 1);
    tessel::slider(ctx, "##range_max", &viewer->range_max[t], -1, 1, 1, format, 512);
    tessel::pop_id(ctx);
    tessel::pop_layout(ctx);

    // The slider edits log10 of the scale, and the 1e-300 floor keeps it finite for a scale of 0.
    // The scale is written back only on a change, so an untouched scale is not rounded through the
    // log. Example: a scale of 100 shows as 2.
    double decade = std::log10(std::max(viewer->colour_scale[t], 1e-300));
    if (viewer_slider_row(ctx, "Color Scale", &decade, -5, 5) & tessel::Changed)
        viewer->colour_scale[t] = viewer_colour_scale(decade);
    // Swizzle is indexed by output channel first, then by texture.
    for (size_t c = 0; c < 3; ++c) viewer_dropdown_row(ctx, SWIZZLE_LABELS[c], CHANNELS, &viewer->swizzle[c][t]);
    viewer_toggle_colour_row(ctx, "Show Clipped", &viewer->show_clipped, viewer->clipped_colour);
    viewer_toggle_colour_row(ctx, "Show NaN", &viewer->show_nan, viewer->nan_colour);
    viewer_toggle_colour_row(ctx, "Show Inf", &viewer->show_inf, viewer->inf_colour);

    const tessel::Rect log_cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, log_cell);
    // Scopes the checkbox's generic "##checkbox" id to this field.
    tessel::push_id_ptr(ctx, &viewer->log_colors);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit log_widths[] = {Unit::fill(), Unit::px(75)};
    tessel::layout_row(ctx, log_widths, fill, true);
    tessel::label_colored(ctx, "Log Colors", Color_Id::Text_Dim, 0);
    tessel::checkbox(ctx, "##checkbox", &viewer->log_colors, "", {}, tessel::Hand_Cursor);
    tessel::pop_layout(ctx);
    tessel::pop_id(ctx);
}

void controls_window(tessel::Context* ctx, Main_Ui* ui, renderer::Volume_Viewer* viewer, tessel::Rect view) {
    tessel::push_clip_rect(ctx, view, true, CLIP_INTERSECT);
    tessel::queue_rect(ctx, view);
    // The three-column layout is built only to find the right column; the first two cells are
    // thrown away.
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Content_Padding_Y));
    const Unit columns[] = {Unit::of(Size_Id::Width), Unit::fill(), Unit::px(CONTROLS_WIDTH)};
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, columns, fill, true);
    tessel::layout_next(ctx);
    tessel::layout_next(ctx);
    const tessel::Rect right = tessel::layout_next(ctx);
    tessel::pop_layout(ctx);

    // This is a reference, so after the dropdown at 549 writes the UI field it holds the new
    // choice.
    const int64_t& index = ui->volume_viewer_texture_index;
    const fs::Texture_Swap_Chain* chain =
        ui->simulator == nullptr ? nullptr : &fs::chain(*ui->simulator, viewer->active_texture);
    const int32_t row_height = ctx->style.size(Size_Id::Menu_Item_Height);
    const int32_t spacing = ctx->style.size(Size_Id::Divider);
    const uint32_t readbacks = chain == nullptr ? 0 : viewer_readback_rows(chain->format);
    // 17 is the row count with a chain: the texture dropdown, three chain info rows, four slice
    // rows and nine colour rows. One row is added per readback component. With no simulator the
    // three chain rows are gone.
    const int32_t rows = int32_t(17 + readbacks - (chain == nullptr ? 3 : 0));
    // Each row is counted with one divider's spacing below it.
    const tessel::Rect rect{right.x, right.y, right.w, rows * (row_height + spacing)};
    if (begin_floating_window(ctx, "##floating-right", rect)) {
        tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::of(Size_Id::Divider));
        tessel::push_size(ctx, Size_Id::Spacing_X, Unit::of(Size_Id::Divider));
        tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Small_Bold));
        tessel::push_layout(ctx, rect, {0, 0});
        const Unit row[] = {Unit::of(Size_Id::Menu_Item_Height)};
        tessel::layout_row(ctx, fill, row, true);

        std::array<std::string_view, viewer_textures.size()> names{};
        for (size_t i = 0; i < names.size(); ++i) names[i] = viewer_textures[i].name;
        viewer_dropdown_row(ctx, "Active Texture", names, &ui->volume_viewer_texture_index);
        // active_texture changes only for an index inside the table.
        if (index >= 0 && index < int64_t(viewer_textures.size()))
            viewer->active_texture = viewer_textures[size_t(index)].chain;
        // The chain is fetched again after the dropdown, so the rows already show a newly chosen
        // texture.
        const fs::Texture_Swap_Chain* shown =
            ui->simulator == nullptr ? nullptr : &fs::chain(*ui->simulator, viewer->active_texture);
        if (shown != nullptr) chain_rows(ctx, viewer, *shown);
        // Without a simulator the size is zero, so the slice is 0x0 and the probe lands at voxel
        // 0.
        slice_rows(ctx, viewer, shown == nullptr ? std::array<uint32_t, 3>{} : shown->size);
        colour_rows(ctx, viewer);
        tessel::pop_layout(ctx);
        tessel::pop_font(ctx);
        tessel::pop_size(ctx);
        tessel::pop_size(ctx);
        tessel::end_window(ctx);
    }
    tessel::pop_clip_rect(ctx);
}

}  // namespace

// Example: data_size 33554444 over 2 textures gives 16777222 bytes each, printed as "2x 16M 0K
// 6B". A count of 0 or less prints "0x 0B".
std::string viewer_memory_text(int64_t data_size, int64_t texture_count) {
    const int64_t count = std::max<int64_t>(texture_count, 0);
    const int64_t bytes = count == 0 ? 0 : data_size / count;
    // Each unit below G is taken modulo 1024 of the per-texture size.
    const int64_t b = bytes % 1024, k = (bytes / 1024) % 1024, m = (bytes / (1024 * 1024)) % 1024;
    const int64_t g = bytes / (int64_t(1) << 30);
    // At a gibibyte or more, every lower unit is shown, even when it is 0.
    if (bytes >= (int64_t(1) << 30)) return fmt::format("{}x {}G {}M {}K {}B", count, g, m, k, b);
    if (m > 0) return fmt::format("{}x {}M {}K {}B", count, m, k, b);
    if (k > 0) return fmt::format("{}x {}K {}B", count, k, b);
    return fmt::format("{}x {}B", count, b);
}

uint32_t viewer_readback_rows(fs::Texture_Format format) {
    switch (format) {
    // RI reads back one component, the same as R.
    case fs::Texture_Format::RI:
    case fs::Texture_Format::R: return 1;
    case fs::Texture_Format::RG: return 2;
    case fs::Texture_Format::RGB: return 3;
    case fs::Texture_Format::RGBA: return 4;
    default: return 0;
    }
}

std::string viewer_readback_text(fs::Internal_Texture_Format internal, float value) {
    // Every other format is shown as a signed float with seven decimals.
    if (!is_unsigned(internal)) return fmt::format("{:+.7f}", value);
    const int64_t n = int64_t(value);
    // The value is truncated to an integer and shown three ways: decimal zero-padded to 3, hex
    // space-padded to 2, and binary space-padded to 8. Example: 5 gives "005=0x 5=0b     101".
    return fmt::format("{:03}=0x{:2X}=0b{:8b}", n, n, n);
}

std::array<int64_t, 2> viewer_slice_size(int64_t direction, const std::array<uint32_t, 3>& size) {
    // Across X the slice is Y by Z, across Y it is X by Z, and any other direction gives X by Y.
    if (direction == 0) return {size[1], size[2]};
    if (direction == 1) return {size[0], size[2]};
    return {size[0], size[1]};
}

tessel::Rect viewer_image_rect(tessel::Rect area, std::array<int32_t, 2> output_size,
                               std::array<int64_t, 2> slice_size, bool scale_to_fit, double display_scale) {
    // The huge factor for scale to fit makes the size always exceed the area, so the shrink steps
    // below fit it exactly while keeping its aspect.
    const double factor = scale_to_fit ? 1'000'000.0 : display_scale * 0.01;
    // The slice is clamped to the output texture's size before scaling.
    int64_t dw = int64_t(double(std::min<int64_t>(output_size[0], slice_size[0])) * factor);
    int64_t dh = int64_t(double(std::min<int64_t>(output_size[1], slice_size[1])) * factor);
    // Example: a 400x300 area and a 200x100 slice at 300% gives 600x300. That is too wide, so dh =
    // 400*300/600 = 200 and dw = 400, and the image is centred at y + 50.
    if (dw > area.w) {
        dh = dw == 0 ? 0 : int64_t(area.w) * dh / dw;
        dw = area.w;
    }
    // The height check runs after the width fix, so both limits hold.
    if (dh > area.h) {
        dw = dh == 0 ? 0 : int64_t(area.h) * dw / dh;
        dh = area.h;
    }
    return {area.x + int32_t((area.w - dw) / 2), area.y + int32_t((area.h - dh) / 2), int32_t(dw), int32_t(dh)};
}

std::array<int64_t, 3> viewer_probe_voxel(std::array<double, 2> uv, int64_t direction, double position,
                                          const std::array<uint32_t, 3>& size) {
    // v is flipped, so the top of the image maps to the high end of the slice's vertical axis.
    const double u = uv[0], w = 1 - uv[1];
    const auto at = [&](double t, size_t axis) { return int64_t(t * double(size[axis])); };
    // The position fixes the sliced axis, u picks the first remaining axis and the flipped v the
    // second. Any direction other than 1 or 2 is treated as X.
    if (direction == 2) return {at(u, 0), at(w, 1), at(position, 2)};
    if (direction == 1) return {at(u, 0), at(position, 1), at(w, 2)};
    return {at(position, 0), at(u, 1), at(w, 2)};
}

// Example: a decade of 2 gives 100, and -5 gives 0.00001.
double viewer_colour_scale(double decade) { return std::pow(10.0, decade); }

void ui_debug_volume_viewer(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar_rect) {
    spanprof::Profiler& profiler = spanprof::global();
    // The begin and end events bracket the whole panel on every branch.
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Debug Volume Viewer");
    renderer::Volume_Viewer* viewer = ui->volume_viewer;
    if (ui_graph_error_notice(ctx, ui->project->graph)) {
        // The notice stands in for the image.
    } else if (viewer == nullptr) {
        // Takes the cell anyway, so the layout after the panel stays in place.
        tessel::layout_next(ctx);  // no renderer: nothing to show
    } else {
        toolbar(ctx, viewer, toolbar_rect);
        // Gives the image and controls window ids their own scope.
        tessel::push_id_raw(ctx, "#debug_volume_viewer");
        const tessel::Rect view = tessel::layout_next(ctx);
        image(ctx, viewer, view);
        // The controls window is placed over the view's right column and only edits viewer
        // settings.
        if (viewer->floating) controls_window(ctx, ui, viewer, view);
        tessel::pop_id(ctx);
    }
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Debug Volume Viewer");
}

}  // namespace fumorant2
