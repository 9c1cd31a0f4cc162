/*
 * Runs the crash dialog as a toolkit window: ask_with_window starts in-memory asset services,
 * opens an SDL platform whose update procedure is dialog_frame, and steps it until an answer sets
 * quit. dialog_frame rebuilds the whole form every frame from the shared Dialog_Window, whose
 * state pointer is where the checkboxes, the comment box and the final answer land.
 */
#include "crash_handler/dialog_window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "assetry/in_memory_services.h"
#include "runtime/context.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/icons.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/state.h"
#include "tessel/textbox.h"
#include "tessel/window.h"
#include "tessel/sdl/init.h"
#include "tessel/sdl/step.h"

namespace crash_handler {

namespace {

constexpr uint64_t root_window_flags =
    tessel::No_Title_Bar | tessel::No_Move | tessel::No_Close_Button | tessel::No_Shadow | tessel::No_Content_Padding;
constexpr int32_t margin = 16;

struct Dialog_Window {
    const Dialog_Facts* facts = nullptr;
    Dialog_State* state = nullptr;
    std::string message;
    std::string system_lines;  // the system information without carriage returns
};

// One full-width column; a height whose tag is Empty passes no row heights at all.
void one_column(tessel::Context* ctx, tessel::Unit height = tessel::Unit::fill()) {
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    const tessel::Unit heights[] = {height};
    tessel::layout_row(ctx, fill, height.tag == tessel::Unit::Tag::Empty ? std::span<const tessel::Unit>{} : heights,
                       true);
}

void answer(tessel_sdl::Platform_State* platform, Dialog_Window& dialog, bool send) {
    if (send)
        dialog_send(*dialog.state);
    else
        dialog_dont_send(*dialog.state);
    // Setting quit ends the step loop in ask_with_window after this frame.
    platform->quit = true;
}

void dialog_frame(tessel_sdl::Platform_State* platform, void* user) {
    Dialog_Window& dialog = *static_cast<Dialog_Window*>(user);
    Dialog_State& state = *dialog.state;
    tessel::Context* ctx = platform->ctx;
    const Dialog_Facts& facts = *dialog.facts;

    tessel::Window* root = tessel::get_window_by_id(ctx, tessel::get_id(ctx, "#crash_dialog"), 0);
    // The root window is sized to the whole client area each frame, so it follows the window's
    // size.
    root->rect = {0, 0, ctx->io.window_size[0], ctx->io.window_size[1]};
    bool send = false, dont_send = false;
    if (tessel::begin_window(ctx, "#crash_dialog", root->rect, root_window_flags)) {
        one_column(ctx, tessel::Unit::fill());
        // Margins around the cells that follow; this layout is popped after the buttons.
        tessel::push_cell_layout(ctx, tessel::Unit::px(margin), tessel::Unit::px(margin));
        one_column(ctx);
        tessel::text(ctx, dialog.message, tessel::Font_Id::Font);
        tessel::label(ctx, "Crash report location:", "");
        tessel::label_colored(ctx, facts.crash_folder, tessel::Color_Id::Text, 0);
        tessel::label(ctx, "File name:", "");
        tessel::label_colored(ctx, facts.dump_file_name, tessel::Color_Id::Text, 0);
        tessel::checkbox(ctx, "Include the following system information:", &state.system_info_box, "", {}, 0);
        tessel::text(ctx, dialog.system_lines, tessel::Font_Id::Font_Small);
        tessel::checkbox(ctx, "Include Orvanta Account ID", &state.user_id_box, "", {}, 0);
        tessel::label(ctx, "Comments (optional):", "");
        one_column(ctx, tessel::Unit::px(120));
        tessel::textbox(ctx, &state.comment_box, "", tessel::Multi_Line | tessel::Live_Update);
        // Don't Send on the left, a filling gap, Send on the right; layout_next skips the gap.
        const tessel::Unit buttons[] = {tessel::Unit::px(120), tessel::Unit::fill(), tessel::Unit::px(120)};
        const tessel::Unit button_height[] = {tessel::Unit::of(tessel::Size_Id::Height)};
        tessel::layout_row(ctx, buttons, button_height, true);
        dont_send = tessel::button(ctx, "Don't Send", "", 0) & tessel::Submitted;
        tessel::layout_next(ctx);
        // With no report address, Send is drawn disabled and Return is ignored below.
        send = tessel::accent_button(ctx, "Send", "", facts.can_send ? uint64_t(0) : uint64_t(tessel::Disabled)) & tessel::Submitted;
        tessel::pop_layout(ctx);
        tessel::end_window(ctx);
    }
    // Return sends unless the comments box has the keys, where it breaks the line.
    const bool typing = ctx->active_id != 0;
    // Escape or Don't Send wins over Send when both come in one frame.
    if (ctx->io.key_pressed.has(tessel::Key::Escape) || dont_send) return answer(platform, dialog, false);
    if (facts.can_send && (send || (!typing && ctx->io.key_pressed.has(tessel::Key::Return))))
        answer(platform, dialog, true);
}

}  // namespace

bool ask_with_window(const Dialog_Facts& facts, Dialog_State& state) {
    assetry::In_Memory_Services services;
    if (!assetry::start_in_memory_services(&services)) return false;
    Dialog_Window dialog{&facts, &state, dialog_message(facts.product_name), {}};
    // Carriage returns are dropped once, before the first frame.
    for (char c : system_info_text(*facts.system))
        if (c != '\r') dialog.system_lines += c;
    tessel_sdl::Init_Options options;
    options.taskpool_ctx = &services.pool;
    options.vfsys_ctx = &services.fs;
    options.assetry_ctx = &services.assets;
    const std::string title = dialog_title(facts.product_name);
    options.title = title;
    options.width = 640;
    options.height = 560;
    options.update_proc = dialog_frame;
    options.user_data = &dialog;
    bool shown = false;
    // When the platform cannot start, shown stays false and dialog_box falls back to a message
    // box.
    if (tessel_sdl::Platform_State* platform = tessel_sdl::init(options)) {
        tessel::init_icons(platform->ctx);
        while (tessel_sdl::step(platform)) {
            // After the first frame, so that the window never shows undrawn.
            if (!shown) SDL_ShowWindow(platform->window);
            shown = true;
            // Frame-scoped allocations are released after each step.
            runtime::temp_allocator().free_all();
        }
        tessel_sdl::fini(platform);
    }
    assetry::stop_in_memory_services(&services);
    // True once at least one frame ran, so a window that opened counts as asked.
    return shown;
}

}  // namespace crash_handler
