/*
 * Number entry in two modes that share one id: a display mode that draws the formatted value and
 * turns a press into a pending edit, and a typing mode that edits text held in the context's
 * single text edit state. An edit asked for on one frame begins on the next, when
 * begin_pending_edit loads the formatted value into number_edit_text. When the edit ends the text
 * is parsed: empty text counts as zero, and a failure starts the edit again with the error flag
 * set. The double path and the 128-bit integer path follow the same steps, then compare with the
 * value on entry and clamp.
 */
#include "tessel/number_field.h"

#include <cmath>

#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"
#include "tessel/text_edit.h"
#include "tessel/textbox.h"
#include "tessel/value_text.h"

namespace tessel {

namespace {

template <typename T>
T clamp_to_range(T value, T min, T max, uint64_t flags) {
    if (min == max) return value;  // a NaN bound is never equal: the range applies
    // value != value is true only for NaN; min 0 and max 10 turn 12 into 10 and NaN into 10, and
    // when min exceeds max the lower bound wins, so min 10 and max 0 turn 5 into 10.
    if (!(flags & No_Max_Clamp) && (value != value || value > max)) value = max;
    if (!(flags & No_Min_Clamp) && (value != value || value < min)) value = min;
    return value;
}

// Begins the edit of a field whose start was asked for last frame.
void begin_pending_edit(Context* ctx, uint64_t id, std::string text) {
    Text_Edit_State* state = &ctx->text_edit_state;
    // Only the field stored as pending starts, and clearing the id makes the edit begin once.
    if (state->pending_number_edit != id) return;
    state->number_edit_text = std::move(text);
    text_edit_begin(ctx, state, id, &state->number_edit_text);
    state->pending_number_edit = 0;
}

// Whether the field edits this frame: it already does, or Tab focus has reached it. Each
// call counts the field in the panel's focus order.
bool takes_focus(Context* ctx, uint64_t id) {
    Text_Edit_State* state = &ctx->text_edit_state;
    // A field already being edited returns before the count and does not advance it.
    if (state->id == id) return true;
    Panel* panel = ctx->panel_stack.empty() ? nullptr : ctx->panel_stack.back();
    if (panel == nullptr) return false;
    // Tab focus reaches the field whose place in the order equals pending_focus; begin_panel_raw
    // starts the counter at 2.
    bool reached = panel->pending_focus == panel->focus_counter;
    panel->focus_counter += 1;
    // Stored as pending, so begin_pending_edit starts its edit on the next call.
    if (reached) state->pending_number_edit = id;
    return reached;
}

// A rejected text stays in the field, still being edited, with the error shown: the edit
// that the commit ended starts again on the same text.
void reject_text(Context* ctx, uint64_t id, uint64_t active) {
    Text_Edit_State* state = &ctx->text_edit_state;
    // The edit restarts on the same buffer, so the rejected text stays in view.
    text_edit_begin(ctx, state, id, &state->number_edit_text);
    state->error = true;
    ctx->active_id = active;
    ctx->updated_active = true;
}

// The field while it is not typed into: a press asks for typing on the next frame.
uint32_t number_display(Context* ctx, uint64_t id, Rect rect, std::string_view formatted, uint64_t flags) {
    uint32_t result = update_control(ctx, id, rect, static_cast<uint32_t>(flags));
    // An I-beam over an enabled field shows that it can be typed into.
    if (ctx->hover_id == id && !(flags & Disabled)) ctx->io.mouse_cursor = Mouse_Cursor::I_Beam;
    // A press does not start typing at once: the field becomes pending, and the next frame's
    // begin_pending_edit loads its text.
    if (result & Pressed) ctx->text_edit_state.pending_number_edit = id;
    draw_widget_background(ctx, rect, flags, Color_Id::Widget);
    draw_value_text(ctx, rect, formatted, flags);
    return result;
}

}  // namespace

bool number_changed(double after, double before) {
    // NaN on either side counts as unchanged, so NaN to NaN is never reported.
    return after != before && !std::isnan(after) && !std::isnan(before);
}

double clamp_number(double value, double min, double max, uint64_t flags) {
    return clamp_to_range(value, min, max, flags);
}

Number_Textbox_Result number_textbox_raw(Context* ctx, uint64_t id, Rect rect, double* value, double min, double max,
                                         const string_conversion::Converter& format, uint64_t flags) {
    // A disabled field never types, and the caller draws the display.
    if (flags & Disabled) return {};
    // An empty record stands for the default format.
    const string_conversion::Converter converter = value_format_or_default(format);
    Text_Edit_State* state = &ctx->text_edit_state;
    // The formatted value is built on every call but used only when this field is pending.
    begin_pending_edit(ctx, id, std::string(converter.format(converter.data, *value)));
    // Without focus, typing is false and no bits are set, so the caller shows the value instead.
    if (!takes_focus(ctx, id)) return {};

    uint32_t result = textbox_raw(ctx, id, rect, &state->number_edit_text, "", flags | Number_Step);
    // The text is parsed when the box submits or is released.
    if (result & (Submitted | Released)) {
        string_conversion::Parse_Result parsed = converter.parse(converter.data, state->number_edit_text);
        // Empty text stands for 0, so clearing the field sets the value to 0.
        if (parsed.ok || state->number_edit_text.empty()) {
            double out = parsed.ok ? parsed.value : 0.0;
            // Submitted is added only for a real change, so typing the same number again is not a
            // submission.
            if (number_changed(out, *value)) result |= Submitted;
            *value = out;
        } else {
            reject_text(ctx, id, ctx->last_id);
        }
    }
    *value = clamp_number(*value, min, max, flags);
    // Changed is masked out; number_field adds it itself when the value differs.
    return {ctx->active_id == id || (result & Submitted) != 0, result & ~uint32_t(Changed)};
}

uint32_t number_field(Context* ctx, std::string_view label, double* value, double min, double max,
                      const string_conversion::Converter& converter, uint64_t flags) {
    uint64_t id = get_id(ctx, label);
    ctx->last_id = id;
    Rect rect = layout_next(ctx);
    double before = *value;
    Number_Textbox_Result typed = number_textbox_raw(ctx, id, rect, value, min, max, converter, flags);
    uint32_t result = typed.bits;
    // Display mode uses the same id and rect, so a press there starts typing on the next frame.
    if (!typed.typing) {
        const Value_Format format = value_format_or_default(converter);
        result = number_display(ctx, id, rect, format.format(format.data, *value), flags);
    }
    // Compared with the value on entry, so a parsed change or a clamp made while typing reports
    // Submitted and Changed.
    if (number_changed(*value, before)) result |= Submitted | Changed;
    *value = clamp_number(*value, min, max, flags);
    return result;
}

uint32_t number_textbox(Context* ctx, std::string_view label, __int128* value, __int128 min, __int128 max,
                        I128_Format_Proc format, I128_Parse_Proc parse, void* user, uint64_t flags) {
    uint64_t id = get_id(ctx, label);
    ctx->last_id = id;
    Rect rect = layout_next(ctx);
    __int128 before = *value;
    Text_Edit_State* state = &ctx->text_edit_state;
    if (!(flags & Disabled)) {
        // The formatted text is built on each call for a possible pending edit.
        begin_pending_edit(ctx, id, format(value, user));
        if (takes_focus(ctx, id)) {
            uint32_t result = textbox_raw(ctx, id, rect, &state->number_edit_text, "", flags | Number_Step);
            if (result & (Submitted | Released)) {
                I128_Parse_Result parsed = parse(state->number_edit_text, user);
                // As with doubles, empty text means 0 and a failed parse keeps the text with the
                // error shown.
                if (parsed.ok || state->number_edit_text.empty())
                    *value = parsed.ok ? parsed.value : 0;
                else
                    reject_text(ctx, id, id);
            }
            result &= ~uint32_t(Changed);
            if (*value != before) result |= Submitted | Changed;
            *value = clamp_to_range<__int128>(*value, min, max, 0);
            // While the field is active or its value changed, the display is skipped; otherwise
            // the value is drawn as text below.
            if (ctx->active_id == id || *value != before) return result;
        }
    }
    // The integer field knows only square corners.
    uint64_t display_flags = (flags & (Disabled | No_Background)) | ((flags & ~uint64_t(0x1FF)) ? uint64_t(Square_Corners) : 0);
    uint32_t result = number_display(ctx, id, rect, format(value, user), display_flags);
    if (*value != before) result |= Submitted | Changed;
    *value = clamp_to_range<__int128>(*value, min, max, 0);
    return result;
}

}  // namespace tessel
