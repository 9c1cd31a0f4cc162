// The Preferences pages Viewport Quality (the viewport's render quality, field by field
// or by preset) and Camera (how the mouse drives the viewport camera).

#include <algorithm>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/preferences.h"
#include "fumorant2/ui/settings_rows.h"
#include "tessel/button.h"
#include "tessel/collapsible.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/dropdown.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/number_text.h"
#include "tessel/options.h"
#include "tessel/search.h"
#include "tessel/slider.h"
#include "tessel/splitter.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Unit;

namespace {

// Centred label text with the hand cursor, for the preset and reset buttons.
constexpr uint64_t CENTRED_RIPPLE = tessel::TEXT_CENTER | tessel::Hand_Cursor;

void preset_buttons(tessel::Context* ctx, Render_Quality_Settings* quality) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    // One equal column per preset, all in a single full-width row.
    tessel::layout_split(ctx, int32_t(render_quality_presets.size()));
    const auto& names = binser::enum_members<Render_Quality_Preset_Type>;
    for (size_t i = 0; i < render_quality_presets.size(); ++i) {
        // Whole-struct comparison: a preset's button is highlighted only while every quality field
        // equals it, so any later field edit clears the highlight.
        const bool current = *quality == render_quality_presets[i];
        tessel::push_color(ctx, Color_Id::Widget,
                           ctx->style.color(current ? Color_Id::Accent_Background : Color_Id::Widget));
        // Labels are taken from the preset enum's members by the same index i as the presets.
        if (tessel::button(ctx, names[i].name, "", CENTRED_RIPPLE) & tessel::Clicked)
            *quality = render_quality_presets[i];
        tessel::pop_color(ctx);
    }
    tessel::pop_clip_rect(ctx);
}

void lighting_row(tessel::Context* ctx, int64_t* lighting, std::string_view search) {
    constexpr std::string_view label = "Lighting quality";
    const tessel::Search_Result match = tessel::search_match(label, search);
    // An unmatched search skips both the label and the field, taking no cell of the two-column
    // row.
    if (!match.matched) return;
    tessel::dotted_label(ctx, label, tessel::highlight_ranges(match.ranges));
    // The field works on a 128-bit integer copy, limited to 0 to 3, and the setting is stored back
    // only on a change.
    __int128 value = *lighting;
    const auto format = [](const __int128* v, void*) { return std::string(tessel::format_i128("%v", *v)); };
    const auto parse = [](std::string_view text, void*) { return tessel::parse_i128(text); };
    if (tessel::number_textbox(ctx, label, &value, 0, 3, format, parse, nullptr, 0) & tessel::Changed)
        *lighting = int64_t(value);
}

}  // namespace

void preferences_quality(tessel::Context* ctx, Main_Ui* ui, std::string_view search) {
    Render_Quality_Settings& q = ui->settings->viewport_render_quality;
    preset_buttons(ctx, &q);
    const Unit widths[] = {Unit::fill(), Unit::px(200)};
    // Each row below fills the two cells of this layout, label then widget, so the rows stack in
    // the order written.
    tessel::layout_row(ctx, widths, {}, true);

    lighting_row(ctx, &q.lighting_quality, search);
    tessel::search_checkbox_row(ctx, "Use Checkerboard", &q.checkerboard_rendering, search);
    tessel::search_checkbox_row(ctx, "No checkboard with particles", &q.disable_checkerboard_part, search);
    tessel::search_checkbox_row(ctx, "Tricubic for flames", &q.raymarch_tricubic, search);
    tessel::search_checkbox_row(ctx, "Tricubic for smoke", &q.raymarch_tricubic_smoke, search);
    tessel::search_checkbox_row(ctx, "Tricubic for shadows", &q.raymarch_tricubic_shadows, search);
    settings_slider_row(ctx, "Tricubic intensity", &q.raymarch_tricubic_intensity, 0, 1.0, search);
    tessel::search_checkbox_row(ctx, "Tricubic ambient", &q.raymarch_tricubic_ambient, search);
    tessel::search_checkbox_row(ctx, "HQ gradients", &q.raymarch_HQgradients, search);
    settings_slider_row(ctx, "Raymarch step length", &q.raymarch_step_len, 0.1, 2.5, search);
    tessel::search_checkbox_row(ctx, "Raymarch dithering", &q.raymarch_dithering, search);
    settings_slider_row(ctx, "Raymarch dithering intensity", &q.raymarch_dithering_intensity, 0, 2.5, search);

    // Always shown: they are no row of the search.
    tessel::dotted_label(ctx, "SDF antialiasing", {});
    tessel::dropdown_enum(ctx, "#SDF_aa", &q.SDF_aa, Unit::px(0), tessel::Hand_Cursor);
    tessel::dotted_label(ctx, "Particles + volume blending quality", {});
    tessel::dropdown_enum(ctx, "#SDF_quality", &q.SOIT_quality, Unit::px(0), tessel::Hand_Cursor);
}

// ---------------------------------------------------------------------------------------
// Camera

namespace {

// The orbit field drags from 0.001 to 15 degrees in steps of 0.01; the pan field follows only for
// the Default control mapping.
void orbit_and_pan(tessel::Context* ctx, Camera_Settings* c) {
    const Unit widths[] = {Unit::fill(), Unit::px(240)};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::dotted_label(ctx, "Orbit/Rotation Sensitivity", {});
    tessel::drag_number_field(ctx, "#turntable_sensitivity", &c->orbit_sensitivity_degrees, 0.001, 15, 0.01,
                              string_conversion::runtime_format_converter("%f", "\u00b0"));
    tessel::dotted_label(ctx, "Invert Direction", {});
    tessel::checkbox(ctx, "Mouse-Y", &c->orbit_invert_y, "", {}, tessel::Hand_Cursor);
    if (c->control_kind != Camera_Control_Kind::Default) return;
    tessel::dotted_label(ctx, "First Person Pan Sensitivity", {});
    tessel::drag_number_field(ctx, "#pan_sensitivity", &c->pan_sensitivity, 1, 100, 10,
                              string_conversion::runtime_format_converter("%f", ""));
}

void zoom(tessel::Context* ctx, Camera_Settings* c) {
    const Unit widths[] = {Unit::fill(), Unit::px(240)};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::dotted_label(ctx, "Zoom Axis", {});
    tessel::dropdown_enum(ctx, "#zoom_axis", &c->zoom_axis, Unit::px(0), tessel::Hand_Cursor);
    tessel::dotted_label(ctx, "Invert Zoom Direction", {});
    // The two invert checkboxes share the right cell: a nested row of 90 pixels for Mouse and the
    // rest for Wheel, closed by pop_layout.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit boxes[] = {Unit::px(90), Unit::fill()};
    tessel::layout_row(ctx, boxes, {}, true);
    tessel::checkbox(ctx, "Mouse", &c->zoom_invert_direction_mouse, "", {}, tessel::Hand_Cursor);
    tessel::checkbox(ctx, "Wheel", &c->zoom_invert_direction_wheel, "", {}, tessel::Hand_Cursor);
    tessel::pop_layout(ctx);
}

// A band of Background2 behind the bottom bar, across the visible width.
void bottom_bar_band(tessel::Context* ctx, tessel::Rect row) {
    const tessel::Rect clip = ctx->clip_stack.back();
    // An 8 pixel margin, at least 1 pixel after scaling, is added above and below the band.
    const int32_t m = std::max(tessel::resolve_unit(ctx, Unit::px(8)), 1);
    // The band's height is the row clipped to the visible area: a 24 pixel row at y 500 under a
    // clip ending at 510 gives top 500 and bottom 510, and with m 8 a rect from y 492 of height
    // 26.
    const int32_t top = std::max(row.y, clip.y), bottom = std::min(row.y + row.h, clip.y + clip.h);
    // The band runs from the clip's left edge, or from 0 if that edge is negative, to the clip's
    // right edge.
    const int32_t left = std::max(clip.x, 0);
    tessel::draw_rect(ctx, {left, top - m, clip.x + clip.w - left, bottom - top + 2 * m},
                      ctx->style.color(Color_Id::Background2));
}

}  // namespace

// The search is ignored: every camera setting is always shown.
void preferences_camera(tessel::Context* ctx, Main_Ui* ui, std::string_view) {
    Camera_Settings& c = ui->settings->camera;
    // Background3 is painted over the whole visible area first, so every later draw of the page
    // sits on it.
    tessel::draw_rect(ctx, ctx->clip_stack.back(), ctx->style.color(Color_Id::Background3));

    const Unit widths[] = {Unit::px(13), Unit::fill(), Unit::px(240)};
    tessel::layout_row(ctx, widths, {}, true);
    // The first 13 pixel cell is taken and left empty to indent the label.
    tessel::layout_next(ctx);
    tessel::dotted_label(ctx, "Control Mapping", {});
    // The dropdown edits an integer copy; the setting changes only when Changed is reported.
    int64_t kind = int64_t(c.control_kind);
    if (tessel::dropdown_stepper(ctx, "#default_camera_control_strings", &kind,
                                 tessel::enum_display_names<Camera_Control_Kind>()) &
        tessel::Changed)
        c.control_kind = Camera_Control_Kind(kind);

    // Both collapsible headers use the page background colour; the colour is popped after the
    // second.
    tessel::push_color(ctx, Color_Id::Treenode_Background, ctx->style.color(Color_Id::Background));
    if (tessel::begin_collapsible(ctx, "Orbit & Pan", "", true, {}, {}, "", 0)) {
        orbit_and_pan(ctx, &c);
        tessel::end_collapsible(ctx);
    }
    if (tessel::begin_collapsible(ctx, "Zoom", "", true, {}, {}, "", 0)) {
        zoom(ctx, &c);
        tessel::end_collapsible(ctx);
    }
    tessel::pop_color(ctx);

    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::fill(), Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, fill, rows, true);
    // Discarding the fill-height cell pushes the bar row down to the bottom of the page.
    tessel::layout_next(ctx);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit bar[] = {Unit::fill(), Unit::px(140)};
    tessel::layout_row(ctx, bar, {}, true);
    // The fill cell is skipped too, leaving the 140 pixel button cell at the right.
    tessel::layout_next(ctx);
    const tessel::Rect cell = tessel::layout_next(ctx);
    bottom_bar_band(ctx, cell);
    tessel::queue_rect(ctx, cell);
    // The camera control keeps no pivot or speed between drags: the settings are all.
    if (tessel::button(ctx, "Reset To Defaults", "reset", CENTRED_RIPPLE) & tessel::Clicked) c = Camera_Settings{};
    // Closes the cell layout pushed for the bar.
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
