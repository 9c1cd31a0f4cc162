/*
 * Draws the editor for one node parameter, picked by its value kind, and returns tessel's result
 * bits. param_widget resolves the parameter and builds its flags: disabled when a live pin drives
 * it, both clamps lifted while the free-edit widget is active, and the bounds mode. It then lays
 * out VALUE_COLUMNS and hands off to a slider, integer stepper, vector sliders, range field, size
 * editor with presets, checkbox, flag buttons, color control, text box or enum control. Afterwards
 * it covers a live pin's row with a dummy control so right clicks still open the context menu, and
 * auto-keys the parameter on a submit or change. The preset-naming state lives in one file-level
 * object that keeps its value from frame to frame.
 */
#include "tessel/graph/parameters/value_widget.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graph/parameter.h"
#include "graph/pin.h"
#include "tessel/button.h"
#include "tessel/color_widgets.h"
#include "tessel/control_text.h"
#include "tessel/dropdown.h"
#include "tessel/dropdown_button.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/range_field.h"
#include "tessel/slider.h"
#include "tessel/splitter.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"

namespace tessel_graph_parameters {

using tessel::Rect;
using tessel::Unit;

namespace {

void set_columns(tessel::Context* ctx, std::span<const Unit> widths) { tessel::layout_row(ctx, widths, {}, false); }
// Lays out a row with a single column of the given width.
void set_column(tessel::Context* ctx, Unit width) {
    const Unit widths[] = {width};
    set_columns(ctx, widths);
}

// Columns 2 to 4 as one rectangle, queued for the widget that follows; column 1 stays empty.
void queue_columns_2_to_4(tessel::Context* ctx) {
    // Column 1 is skipped, a is column 2, column 3 is skipped and c is column 4. The queued width
    // runs from a's left edge to c's right edge, so with a.x = 100, c.x = 360 and c.w = 126 it is
    // 386.
    tessel::layout_next(ctx);
    const Rect a = tessel::layout_next(ctx);
    tessel::layout_next(ctx);
    const Rect c = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, {a.x, a.y, c.x + c.w - a.x, a.h});
}

string_conversion::Converter unit_format(const graph::Parameter_Info& info, bool integer) {
    // Integer parameters are formatted with no decimals, others with "%f", and both take the
    // parameter's unit.
    return string_conversion::runtime_format_converter(integer ? "%.0f" : "%f", info.unit);
}

// Process-wide: one preset is named at a time in the whole UI.
struct Preset_Naming {
    // True while the name text box stands in place of the preset controls.
    bool naming = false;
    // Set by the add click and cleared after the first naming frame. That frame resets the name to
    // "Custom" and makes the box active.
    bool started = false;
    std::string name;
};
Preset_Naming preset_naming;

uint32_t integer_stepper(tessel::Context* ctx, double* value, graph::Min_Max_Float bounds,
                         const string_conversion::Converter& format, uint64_t flags) {
    // The number field fills what the two 23 px step buttons leave. The field keeps only its left
    // corners, and 1 px spacing keeps the three controls close together.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(1));
    const Unit widths[] = {Unit::fill(), Unit::px(23), Unit::px(23)};
    set_columns(ctx, widths);
    uint32_t result = tessel::number_field(ctx, "#value", value, bounds.min, bounds.max, format,
                                           flags | tessel::Left_Corners_Only);
    // A step click reports Changed, so param_widget can auto-key it like an edit in the field.
    if (tessel::button(ctx, "##minus", "step_minus", 0x8201) & tessel::Submitted) {
        *value = step_integer(*value, false, bounds, flags);
        result |= tessel::Changed;
    }
    if (tessel::button(ctx, "##plus", "step_plus", 0x9001) & tessel::Submitted) {
        *value = step_integer(*value, true, bounds, flags);
        result |= tessel::Changed;
    }
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
    return result;
}

uint32_t dimension_presets(tessel::Context* ctx, Parameters_Host* host, graph::Image_Dimensions* value) {
    // Presets are compared with the rounded size, so 1919.6 x 1080.2 matches a 1920x1080 preset.
    const int64_t w = int64_t(std::round(value->width)), h = int64_t(std::round(value->height));
    std::vector<Image_Dimension_Preset> none;
    // With no host list, a local empty vector is used, so presets added or deleted here are
    // dropped when the function returns.
    std::vector<Image_Dimension_Preset>& presets = host->dimension_presets ? *host->dimension_presets : none;
    uint32_t result = 0;
    if (preset_naming.naming) {
        // The first naming frame puts the default name in the box and makes the box active. On
        // later frames, losing the active id ends naming without adding a preset.
        if (preset_naming.started) preset_naming.name = "Custom";
        const uint64_t box = tessel::get_id_ptr(ctx, &preset_naming.name);
        if (preset_naming.started) ctx->active_id = box;
        else if (ctx->active_id != box) preset_naming.naming = false;
        // Submitting appends the typed name with the current rounded size. This path always
        // returns 0, so naming never auto-keys.
        if (tessel::textbox_raw(ctx, box, tessel::layout_next(ctx), &preset_naming.name, "", 0) & tessel::Submitted) {
            presets.push_back({preset_naming.name, w, h});
            preset_naming.naming = false;
        }
        preset_naming.started = false;
        return result;
    }
    const std::string_view label = dimension_preset_label(presets, w, h);
    // The any_of also counts a preset literally named "Custom": with {{"Custom", 640, 480}} at
    // 640x480 the label is "Custom", yet the size is matched and the add button is hidden.
    const bool matched = label != "Custom" || std::any_of(presets.begin(), presets.end(), [&](const auto& p) {
                             return p.width == w && p.height == h;
                         });
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(0));
    const Unit one[] = {Unit::fill()}, two[] = {Unit::px(82), Unit::fill()};
    // A matched size gets one full column. Otherwise an 82 px dropdown leaves the rest of the
    // column for the add button.
    if (matched) set_columns(ctx, one);
    else set_columns(ctx, two);
    if (presets.empty()) {
        // With no presets, a disabled "Custom" button takes the dropdown's place.
        tessel::button(ctx, "Custom", "", tessel::Disabled);
    } else {
        if (tessel::dropdown_button(ctx, std::string(label) + "###preset", "", true, tessel::Hand_Cursor) &
            tessel::Submitted)
            tessel::toggle_popup(ctx, "#resolution_preset_dropdown");
        if (tessel::begin_popup(ctx, "#resolution_preset_dropdown", Unit::px(0))) {
            const Unit column[] = {Unit::px(130)};
            set_columns(ctx, column);
            tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
            tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(0));
            // The deletion waits until after the loop so the indices stay valid while rows are
            // drawn. erase then keeps the remaining presets in order.
            int64_t removed = -1;
            for (size_t j = 0; j < presets.size(); ++j) {
                // Each row's item and delete button sit under the row index, so rows with the same
                // name still get distinct ids.
                tessel::push_id_int(ctx, int64_t(j));
                const Unit entry[] = {Unit::fill(), Unit::px(26)};
                tessel::layout_row(ctx, entry, {}, true);
                if (tessel::menu_item(ctx, presets[j].name + "###name", "", "", 0x8200) & tessel::Submitted) {
                    // Choosing a preset sets both dimensions and reports Submitted, which lets
                    // param_widget auto-key the size.
                    value->width = double(presets[j].width);
                    value->height = double(presets[j].height);
                    result |= tessel::Submitted;
                    tessel::close_popups(ctx);
                }
                if (tessel::button(ctx, "##delete_preset", "delete", 0x8200) & tessel::Submitted) {
                    tessel::close_popups(ctx);
                    removed = int64_t(j);
                }
                tessel::pop_id(ctx);
            }
            if (removed >= 0) presets.erase(presets.begin() + removed);
            tessel::pop_size(ctx);
            tessel::pop_layout(ctx);
            tessel::end_popup(ctx);
        }
    }
    // The add button is drawn only for a size that no preset matches. Its click starts naming, and
    // the text box replaces these controls from the next frame on.
    if (!matched && tessel::button(ctx, "##add_custom_resolution", "add_button", 0x14 | tessel::Hand_Cursor) &
                        tessel::Submitted) {
        preset_naming.naming = true;
        preset_naming.started = true;
    }
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
    return result;
}

uint32_t flag_buttons(tessel::Context* ctx, std::array<bool, 3>* flags) {
    // Splits the cell into three equal buttons for X, Y and Z.
    tessel::layout_split(ctx, 3);
    static constexpr std::string_view names[] = {"X", "Y", "Z"};
    for (size_t i = 0; i < 3; ++i) {
        // A set flag is drawn in the selected color by pushing that color over the plain widget
        // color for this one button.
        const tessel::Color_Id fill = (*flags)[i] ? tessel::Color_Id::Widget_Selected : tessel::Color_Id::Widget;
        tessel::push_color(ctx, tessel::Color_Id::Widget, ctx->style.color(fill));
        if (tessel::button(ctx, names[i], "", tessel::Hand_Cursor | tessel::Square_Corners | tessel::TEXT_CENTER) &
            tessel::Submitted)
            (*flags)[i] = !(*flags)[i];
        tessel::pop_color(ctx);
    }
    tessel::pop_clip_rect(ctx);
    return 0;  // toggles are no edits of a value a key or a menu could take
}

uint32_t vector_sliders(tessel::Context* ctx, graph::Node* node, int64_t id, double* components, int64_t count,
                        graph::Min_Max_Float bounds, double exponent, const string_conversion::Converter& format,
                        uint64_t flags) {
    // The ids cover at most four components, which is why the loop below stops at 4.
    static constexpr std::string_view ids[] = {"#x", "#y", "#z", "#w"};
    const std::span<const std::string_view> names = graph::get_parameter_component_names(node, id);
    uint32_t result = 0;
    for (int64_t c = 0; c < count && c < 4; ++c) {
        // Each slider gets its component's name as a label, or an empty label when the node gives
        // fewer names than there are components.
        param_component_label(ctx, size_t(c) < names.size() ? names[size_t(c)] : "");
        result |= tessel::slider(ctx, ids[c], &components[c], bounds.min, bounds.max, exponent, format, flags);
    }
    return result;
}

}  // namespace

double step_integer(double value, bool up, graph::Min_Max_Float bounds, uint64_t flags) {
    // The step starts from the rounded value, so 2.5 up is 3 + 1 = 4, not 3.5.
    const double stepped = std::round(value) + (up ? 1 : -1);
    // The `!(stepped <= max)` form also catches NaN, which fails every comparison, so a NaN value
    // lands on the bound in the direction of the step.
    if (up && !(flags & tessel::No_Max_Clamp) && !(stepped <= bounds.max)) return bounds.max;
    // Only the bound in the direction of the step is checked: with bounds 0..10, 12 down gives 11.
    if (!up && !(flags & tessel::No_Min_Clamp) && !(stepped >= bounds.min)) return bounds.min;
    return stepped;
}

std::string_view dimension_preset_label(const std::vector<Image_Dimension_Preset>& presets, int64_t w, int64_t h) {
    // The loop does not stop at the first match, so the last preset of a size names it. The
    // returned view points into that preset's name and is valid only while the list is unchanged.
    std::string_view label = "Custom";
    for (const Image_Dimension_Preset& p : presets)
        if (p.width == w && p.height == h) label = p.name;
    return label;
}

bool is_parameter_pin_live(graph::Node* node, int64_t id) {
    // A pin is live only when the parameter is overridden by a pin, that pin exists, and at least
    // one source reached through passthrough links belongs to an enabled node.
    if (graph::get_parameter_override(node, id) != graph::Parameter_Override::Pin) return false;
    const auto pin = node->parameter_pins.find(id);
    if (pin == node->parameter_pins.end()) return false;
    std::vector<graph::Pin*> sources;
    // Following passthrough links reaches the real sources behind relay nodes.
    for (graph::Pin* link : pin->second->raw_links) graph::collect_passthrough_pins(sources, link);
    for (const graph::Pin* source : sources)
        if (source->parent != nullptr && graph::node_enabled(*source->parent)) return true;
    return false;
}

const graph::Value_Kind* get_parameter_type(graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    // Returns nullptr when the id does not resolve to a parameter.
    return ref ? ref->info->type : nullptr;
}

void param_component_label(tessel::Context* ctx, std::string_view text) {
    const Rect cell = tessel::layout_next(ctx);
    const int32_t s = ctx->style.size(tessel::Size_Id::Spacing_X);
    // The label is drawn centered in its cell widened by two spacings on each side: with s = 4, a
    // 20 px cell becomes 36 px starting 8 px further left. TEXT_NO_ELLIPSIS lets the text run past
    // the cell.
    const Rect wide{cell.x - 2 * s, cell.y, cell.w + 4 * s, cell.h};
    tessel::queue_rect(ctx, wide);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(tessel::Color_Id::Text_Dim),
                              tessel::Font_Id::Font, tessel::TEXT_CENTER | tessel::TEXT_NO_ELLIPSIS);
}

uint32_t param_enum_dropdown(tessel::Context* ctx, graph::Node* node, int64_t id, uint64_t flags) {
    // The dropdown edits a local copy of the index. That index is written back every frame, even
    // when nothing was picked.
    int64_t index = graph::get_parameter_enum_value(node, id);
    const std::vector<std::string> names = graph::get_parameter_enum_strings(node, id);
    const std::vector<std::string_view> items(names.begin(), names.end());
    const uint32_t result = tessel::dropdown(ctx, "#value", &index, items, Unit::px(0), flags | tessel::Hand_Cursor);
    graph::set_parameter_enum_value(node, id, index);
    return result;
}

// Draws one button per enum name. The current value's button uses the selected color, and a click
// makes that name's index the value.
uint32_t param_enum_buttons(tessel::Context* ctx, graph::Node* node, int64_t id) {
    int64_t index = graph::get_parameter_enum_value(node, id);
    const std::vector<std::string> names = graph::get_parameter_enum_strings(node, id);
    uint32_t result = 0;
    tessel::layout_split(ctx, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const bool current = int64_t(i) == index;
        tessel::push_color(ctx, tessel::Color_Id::Widget,
                           ctx->style.color(current ? tessel::Color_Id::Widget_Selected : tessel::Color_Id::Widget));
        // Each button sits under its index, so its id depends on its position and not only on its
        // name.
        tessel::push_id_int(ctx, int64_t(i));
        const uint32_t r = tessel::button(ctx, names[i], "", 0x8201);
        tessel::pop_id(ctx);
        tessel::pop_color(ctx);
        if (r & tessel::Submitted) index = int64_t(i);
        // Every button's bits are merged, so a right click on any of them reaches param_widget's
        // context menu.
        result |= r;
    }
    tessel::pop_clip_rect(ctx);
    graph::set_parameter_enum_value(node, id, index);
    return result;
}

uint32_t param_widget(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id, uint64_t flags) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    // An id that does not resolve draws nothing and reports nothing.
    if (!ref) return 0;
    const graph::Parameter_Info& info = *ref->info;
    void* value = graph::parameter_value(*ref);
    const bool pin_live = is_parameter_pin_live(node, id);
    if (pin_live) flags |= tessel::Disabled;
    // While the free-edit widget is active, both clamps are lifted for every control of this
    // parameter, which lets a step or drag go past the bounds.
    if (host->free_edit_id != 0 && ctx->active_id == host->free_edit_id)
        flags |= tessel::No_Max_Clamp | tessel::No_Min_Clamp;
    flags |= tessel_graph_timeline::bounds_mode_flags(info.enforced);
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);

    set_columns(ctx, VALUE_COLUMNS);
    // first is kept for a live pin's cover rect. Queuing it back lets each branch's layout calls
    // start from column 1 as if it had not been taken.
    const Rect first = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, first);

    const graph::Value_Kind* kind = info.type;
    uint32_t result = 0;
    // Integers without the Steps display use a slider with no decimals. Integers with it use the
    // stepper.
    if (kind == &graph::kind_f64 || (kind == &graph::kind_integer && !(info.display & graph::display::Steps))) {
        queue_columns_2_to_4(ctx);
        result = tessel::slider(ctx, "#value", static_cast<double*>(value), bounds.min, bounds.max, info.exponent,
                                unit_format(info, kind == &graph::kind_integer), flags);
    } else if (kind == &graph::kind_integer) {
        queue_columns_2_to_4(ctx);
        result = integer_stepper(ctx, static_cast<double*>(value), bounds, unit_format(info, true), flags);
    } else if (kind == &graph::kind_f64x2 || kind == &graph::kind_f64x3 || kind == &graph::kind_f64x4 ||
               kind == &graph::kind_integer2 || kind == &graph::kind_integer3 || kind == &graph::kind_integer4) {
        const bool integer = kind == &graph::kind_integer2 || kind == &graph::kind_integer3 || kind == &graph::kind_integer4;
        result = vector_sliders(ctx, node, id, static_cast<double*>(value), kind->components == 1 ? 4 : kind->components,
                                bounds, info.exponent, unit_format(info, integer), flags);
    } else if (kind == &graph::kind_min_max_float || kind == &graph::kind_min_max_int) {
        queue_columns_2_to_4(ctx);
        result = tessel::range_field(ctx, "#range", static_cast<std::array<double, 2>*>(value), bounds.min, bounds.max,
                                     info.exponent, unit_format(info, kind == &graph::kind_min_max_int), flags);
    } else if (kind == &graph::kind_image_dimensions) {
        auto* size = static_cast<graph::Image_Dimensions*>(value);
        const string_conversion::Converter format = unit_format(info, true);
        param_component_label(ctx, "W");
        result = tessel::slider(ctx, "#w", &size->width, bounds.min, bounds.max, info.exponent, format, flags);
        param_component_label(ctx, "H");
        result |= tessel::slider(ctx, "#h", &size->height, bounds.min, bounds.max, info.exponent, format, flags);
        // After the W and H sliders, the preset controls get their own 100 px column.
        set_column(ctx, Unit::px(100));
        result |= dimension_presets(ctx, host, size);
    } else if (kind == &graph::kind_bool) {
        // Column 1 is skipped before the narrow 16 px checkbox row.
        tessel::layout_next(ctx);
        set_column(ctx, Unit::px(16));
        result = tessel::checkbox(ctx, "##checkbox", static_cast<bool*>(value), "", {}, flags | tessel::Hand_Cursor);
    } else if (kind == &graph::kind_bool3) {
        tessel::layout_next(ctx);
        set_column(ctx, Unit::px(90));
        result = flag_buttons(ctx, static_cast<std::array<bool, 3>*>(value));
    } else if (kind == &graph::kind_color_rgb || kind == &graph::kind_color_rgb_gradient) {
        tessel::layout_next(ctx);
        set_column(ctx, Unit::of(tessel::Size_Id::Height));
        result = tessel::color_swatch_button(ctx, "#color", std::span<double, 3>(static_cast<double*>(value), 3),
                                             nullptr);
    } else if (kind == &graph::kind_color_rgba || kind == &graph::kind_color_rgba_gradient) {
        tessel::layout_next(ctx);
        set_column(ctx, Unit::px(-2 * ctx->style.size(tessel::Size_Id::Height)));
        result = tessel::color_button(ctx, "#color", std::span<double, 4>(static_cast<double*>(value), 4),
                                      host->color_picker, flags | tessel::Hand_Cursor);
    } else if (kind == &graph::kind_string) {
        tessel::layout_next(ctx);
        set_column(ctx, Unit::px(448));
        auto* text = static_cast<std::string*>(value);
        // The text box id comes from the string's address, so each string parameter gets its own
        // id.
        result = tessel::textbox_raw(ctx, tessel::get_id_ptr(ctx, text), tessel::layout_next(ctx), text, "", flags);
    } else if (graph::is_enum_kind(*kind)) {
        queue_columns_2_to_4(ctx);
        if (info.display & graph::display::Buttons) {
            tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
            result = param_enum_buttons(ctx, node, id);
            tessel::pop_layout(ctx);
        } else {
            result = param_enum_dropdown(ctx, node, id, flags);
        }
    } else {
        // A kind with no widget shows its name with a notice. It returns before the live-pin, menu
        // and auto-key steps, so even a click reports 0.
        queue_columns_2_to_4(ctx);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), std::string(kind->name) + " not yet implemented...",
                                  ctx->style.color(tessel::Color_Id::Text), tessel::Font_Id::Font, 0);
        return 0;
    }

    // A disabled widget reports nothing, so a control with no action is placed over the whole row.
    // It spans first's left edge to the last widget's right edge at first's height, and its bits
    // replace the result so right clicks still arrive.
    if (pin_live) {
        const Rect last = ctx->last_rect;
        const Rect cover{first.x, first.y, last.x + last.w - first.x, first.h};
        result = tessel::update_control(ctx, tessel::get_id(ctx, "#dummy_for_ctx_menu"), cover, 0);
    }
    // A right click on any of the parameter's controls opens the row's context menu.
    if (result & tessel::Right_Clicked) tessel::open_popup(ctx, "#context_menu");
    // Only submits and changes key the parameter, and only when the host has auto-key on; the key
    // is set at the host's current time.
    if ((result & (tessel::Submitted | tessel::Changed)) && host->auto_key)
        tessel_graph_timeline::autokey_parameter(node, id, host->time);
    return result;
}

}  // namespace tessel_graph_parameters
