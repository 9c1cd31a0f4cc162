// The Preferences General page: one row per user setting, each shown while the window's
// search matches its label.

#include <string>
#include <vector>

#include "fumorant2/ui/layout_presets.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/preferences.h"
#include "fumorant2/ui/settings_rows.h"
#include "runtime/log.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Unit;

namespace {

// The widget option of this page: the hand cursor over the control.
constexpr uint64_t RIPPLE = tessel::Hand_Cursor;

bool checkbox(tessel::Context* ctx, std::string_view label, bool* value) {
    // True only when the user changed the value this frame, so callers can act on edits alone.
    return (tessel::checkbox(ctx, label, value, "", {}, RIPPLE) & tessel::Changed) != 0;
}

// A number field whose unit follows the value: `zero_unit` while it is 0 or less.
uint32_t unit_field(tessel::Context* ctx, std::string_view id, double* value, double min, double max,
                    std::string_view unit, std::string_view zero_unit) {
    // For the autosave interval, 0 shows the unit "s (disabled)" and 30 shows "s"; an empty
    // zero_unit keeps `unit` at every value.
    const std::string_view shown = *value <= 0 && !zero_unit.empty() ? zero_unit : unit;
    return tessel::number_field(ctx, id, value, min, max, string_conversion::runtime_format_converter("%.0f", shown), 0);
}

// The window restyles once it has ended: a size it pushed would otherwise come back
// unscaled when popped.
void ui_scale_row(tessel::Context* ctx, Main_Ui* ui) {
    // Starts from the live style scale, not the setting: a scale of 1.25 shows as 125, and the
    // stepper's 50 to 250 maps to 0.5 to 2.5.
    double percent = ctx->style.scale * 100;
    if (!(tessel::scale_stepper(ctx, "#ui_scale", &percent, 50, 250) & tessel::Changed)) return;
    // The setting and the flag are written only on a change, so an idle page never triggers a
    // restyle.
    ui->settings->general.ui_scale = percent / 100;
    ui->preferences.ui_scale_changed = true;
}

void smooth_ui_row(tessel::Context* ctx, bool* enabled) {
    // The checkbox and the attention icon share the value cell in a nested row of 70 and 20
    // pixels, closed by the pop_layout at the end.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit widths[] = {Unit::px(70), Unit::px(20)};
    tessel::layout_row(ctx, widths, {}, true);
    checkbox(ctx, "Enable##smooth_ui", enabled);
    const tessel::Rect icon = tessel::layout_next(ctx);
    tessel::draw_icon(ctx, 0, icon, "attention_color", 0);
    // The tooltip follows the pointer over the icon alone, not over the checkbox.
    if (tessel::mouse_over_rect(ctx, icon))
        tessel::tooltip(ctx,
                        "Smooth UI is currently an experimental feature and may result in unexpected behaviour. Use "
                        "with caution",
                        "", true, false);
    tessel::pop_layout(ctx);
}

void midi_port_row(tessel::Context* ctx, Main_Ui* ui) {
    const std::vector<std::string>& ports = ui->midi_input_ports;
    // With no ports the row still shows a one-item dropdown over a local index, so nothing reaches
    // the settings.
    if (ports.empty()) {
        int64_t none = 0;
        const std::string_view item[] = {"No MIDI port detected"};
        tessel::dropdown(ctx, "#value", &none, item, Unit::px(0), RIPPLE);
        return;
    }
    int64_t& port = ui->settings->general.midi_port;
    // A saved index past the current list falls back to the first port: with two ports a stored 3
    // becomes 0 before the dropdown reads it.
    if (port >= int64_t(ports.size())) port = 0;
    // Views into `ports`, which the dropdown needs only for this call.
    const std::vector<std::string_view> names(ports.begin(), ports.end());
    if (tessel::dropdown(ctx, "#value", &port, names, Unit::px(0), RIPPLE) & tessel::Changed)
        runtime::log_info("Selected port {}", port);
}

// Edits the toolkit's input flag, which the settings mirror for saving.
void input_flag_row(tessel::Context* ctx, std::string_view label, bool* io_flag, bool* setting) {
    // The setting is copied from the flag on every frame the row is drawn, changed or not, so it
    // also picks up a flag set elsewhere.
    checkbox(ctx, label, io_flag);
    *setting = *io_flag;
}

}  // namespace

void preferences_general(tessel::Context* ctx, Main_Ui* ui, std::string_view search) {
    App_Settings& s = *ui->settings;
    General_Settings& g = s.general;
    tessel::Io& io = ctx->io;
    // Each widget below is drawn only when settings_row returns true for its label against the
    // search, so a filtered-out setting draws nothing.
    const auto row = [&](std::string_view label, std::string_view tooltip = {}) {
        return settings_row(ctx, label, search, tooltip);
    };

    // Once set, the notice stays for the rest of the run: nothing on this page clears it.
    if (ui->preferences.restart_notice) {
        const Unit fill[] = {Unit::fill()}, tall[] = {Unit::px(40)};
        tessel::layout_row(ctx, fill, tall, true);
        tessel::label(ctx, "Some changes require fumorant to be restarted to take effect.", "attention_color");
    }
    // A label column of 220 pixels and the widget in the rest, one widget height per row, for
    // every setting below.
    const Unit widths[] = {Unit::px(220), Unit::fill()}, height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, widths, height, true);

    if (row("UI Scale")) ui_scale_row(ctx, ui);
    // The context's vsync follows only on an edit; the && also keeps the checkbox undrawn when the
    // row is filtered out.
    if (row("Vsync") && checkbox(ctx, "Enable##vsync", &g.vsync)) ctx->vsync = g.vsync;
    if (row("Unlit")) checkbox(ctx, "Enable##unlit", &g.unlit);
    if (row("Smooth UI")) smooth_ui_row(ctx, &g.enable_smooth_ui);
    if (row("Play Project On Load", "If enabled projects will start playing immediately when they are loaded"))
        checkbox(ctx, "Enable##play_on_load", &g.play_on_load);
    if (row("Export Warn On Overwrite",
            "If enabled export will show a warning if it would result in files being overwritten"))
        checkbox(ctx, "Enable##export_warn_on_overwrite", &g.export_warn_on_overwrite);
    // The preset row works on the main window's panel tree directly.
    if (row("UI Layout")) layout_preset_row(ctx, &ui->panel_tree);
    if (row("Graph Background Grid Type", "Type of grid displayed on the background of the node graph"))
        tessel::dropdown_enum(ctx, "#node_graph_grid", &s.ui.graph_grid_type, Unit::px(0), RIPPLE);
    if (row("Mouse Compatibility Mode",
            "Enable this if you're trying to use Fumorant with a graphics tablet or remote desktop. Disables hiding "
            "and warping of mouse cursor"))
        input_flag_row(ctx, "Enable##mouse_compatibility_mode", &io.use_mouse_compatibility_mode,
                       &g.use_mouse_compatibility_mode);
    if (row("Middle-Click Emulation", "Remaps Alt+LeftClick to act as MiddleClick if enabled"))
        input_flag_row(ctx, "Enable##middle_click_emulation", &io.use_middle_click_emulation,
                       &g.use_middle_click_emulation);
    if (row("Scroll-Wheel Emulation",
            "Makes MMB+LMB cause mouse movement to act as scroll events. Enable this if you're using a graphics "
            "tablet and can't zoom in/out on the node graph or curve editor"))
        input_flag_row(ctx, "Enable##scroll_wheel_emulation", &io.use_scroll_wheel_emulation,
                       &g.use_scroll_wheel_emulation);
    if (row("Max Undo History")) {
        // The field's range is narrower than the one the configuration accepts: only an
        // edit stores, so a loaded value outside it stays until the user changes it.
        double steps = double(g.max_undo_history);
        // The field edits a double copy; the cast truncates, so 1024.0 stores 1024, and any stored
        // edit raises the restart notice.
        if (unit_field(ctx, "#undo_history", &steps, 256, 32000, "steps", "") & tessel::Changed) {
            g.max_undo_history = int64_t(steps);
            ui->preferences.restart_notice = true;
        }
    }
    if (row("Recovery Autosave Interval"))
        unit_field(ctx, "#autosave_interval", &g.recovery_autosave_interval, 0, 600, "s", "s (disabled)");
    if (row("FPS Limit", "Limits the maximum FPS to the given value; if this value is 0 the FPS is unlimited")) {
        unit_field(ctx, "#frame_limiter", &g.frame_limit, 0, 1000, "fps", "fps (unlimited)");
        // Nonzero limits below 20 are raised to 20 while 0 stays unlimited: typing 5 stores 20.
        if (g.frame_limit != 0 && g.frame_limit < 20) g.frame_limit = 20;
    }
    if (row("Show Floating Viewport")) checkbox(ctx, "Enable##floating_viewport", &g.show_floating_viewport);
    if (row("Create Key When Parameter Exposed",
            "Automatically creates a key at the current playhead position when that parameter is exposed to the "
            "timeline"))
        checkbox(ctx, "Enable##add_key_on_timeline_override", &g.add_key_on_timeline_override);
    if (row("Show Modulator Output On Timeline", "Adds lanes to the timeline for each output of each modulator node"))
        checkbox(ctx, "Enable##show_modulator_output", &s.timeline.show_modulator_output);
    // Unlike the minimap scale, this stepper writes the setting directly, in its own 0 to 1000
    // range.
    if (row("Manipulator scale")) tessel::scale_stepper(ctx, "Slide##Manipulator scale", &s.viewport.manip_scale, 0, 1000);
    if (row("Template Project")) {
        // The picker offers only project files with the extension fumo.
        const std::vector<vfsys::File_Filter> filters = {{"Fumorant Project", {"fumo"}}};
        tessel::path_field(ctx, &g.template_project, "Set Template Project...", filters, "");
    }
    if (row("Post-Export Command",
            "A command that will be run after an export has finished \u2014 this can be useful for automatically "
            "performing a task after a long export. The '$' prefix can be used to perform an fumorant shortcut, eg. "
            "'$quit'"))
        tessel::textbox(ctx, &g.post_export_command, "", 0);
    if (row("MIDI support")) checkbox(ctx, "Enable##midi_support", &g.enable_midi_support);
    // With MIDI support off, row is never called, so the port row neither shows nor matches the
    // search.
    if (g.enable_midi_support && row("MIDI port")) midi_port_row(ctx, ui);
    if (row("Show Minimap", "Show the minimap in the corner of the graph"))
        checkbox(ctx, "Enable##show_graph_minimap", &s.ui.show_minimap);
    if (row("Minimap Location", "Location of the minimap on the screen"))
        tessel::dropdown_enum(ctx, "#graph_minimap_position", &s.ui.minimap_location, Unit::px(0), RIPPLE);
    if (row("Minimap Scale", "Scale of the minimap")) {
        // Converted to a percentage for the stepper and written back every frame: 0.75 shows as 75
        // and stores 0.75 again.
        double percent = s.ui.minimap_scale * 100;
        tessel::scale_stepper(ctx, "#graph_minimap_scale", &percent, 40, 200);
        s.ui.minimap_scale = percent / 100;
    }
}

}  // namespace fumorant2
