/*
 * Puts a live-updating text box beside a popup menu of templates. The menu is built while the box
 * is active or was last active. The chosen template goes in at the selection the box had before
 * this frame's call. Ids are pushed from the string's pointer, so the box and its "#templates"
 * popup are distinct per string.
 */
#include "tessel/textbox_templates.h"

#include "tessel/ids.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/text_edit.h"
#include "tessel/textbox.h"
#include "tessel/textbox_keys.h"

namespace tessel {

namespace {

// The press on the menu moved the caret of the box it left; the state from before the
// box ran holds the caret the user placed.
void insert_template(Context* ctx, uint64_t box_id, const Text_Edit_State& before, std::string* text,
                     const Textbox_Template& chosen) {
    // The box is made active again so it stays in edit after the menu press.
    ctx->active_id = box_id;
    ctx->updated_active = true;
    Text_Edit_State* state = &ctx->text_edit_state;
    *state = before;
    std::string_view inserted = chosen.text.empty() ? chosen.label : chosen.text;
    // A template with empty text and label inserts nothing, yet the box has already been made
    // active again.
    if (inserted.empty()) return;
    text_edit_check_undo(state);
    text_edit_replace_selection(state, inserted);
    *text = state->text;
}

}  // namespace

uint32_t textbox_with_templates(Context* ctx, std::string* text, std::string_view hint,
                                std::span<const Textbox_Template> templates) {
    push_id_ptr(ctx, text);
    // The state is copied before textbox runs, because that run may move the caret in response to
    // the press on the menu.
    const Text_Edit_State before = ctx->text_edit_state;
    uint32_t result = textbox(ctx, text, hint, Live_Update);
    const uint64_t box_id = get_id_ptr(ctx, text);
    // The box also counts when it was last active, so the menu still exists in the frame when a
    // press on it has taken activity from the box.
    if (ctx->active_id == box_id || ctx->last_active_id == box_id) {
        ctx->last_id = get_id(ctx, "#templates");
        // An existing menu window is raised and forced open before begin_popup on each frame the
        // box qualifies.
        if (Window* menu = get_window_by_id(ctx, ctx->last_id, 0)) {
            menu->z_index = 0xfffffe;
            menu->open = true;
        }
        if (begin_popup(ctx, "#templates", Unit::px(0))) {
            // Zero vertical spacing is pushed and popped inside the popup, so only the menu items
            // are packed together.
            push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
            for (const Textbox_Template& t : templates)
                if (menu_item(ctx, t.label, t.hint, "", Hand_Cursor | Square_Corners) & Pressed)
                    insert_template(ctx, box_id, before, text, t);
            pop_size(ctx);
            end_popup(ctx);
        }
    }
    pop_id(ctx);
    return result;
}

}  // namespace tessel
