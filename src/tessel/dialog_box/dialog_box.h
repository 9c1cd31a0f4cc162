#pragma once
// The one modal message dialog: an icon, a bold heading, a message and one to three
// buttons, centred above the dimmed application. Any code may ask for it; the application
// draws it once per frame, and the button that closed it reaches the callback. The
// program's own messages are read as text markup; a message that carries text from outside
// (a file name, what a loaded file said) is shown as plain text, so that no brace or dollar
// sign in it changes what the dialog shows or does.
//
//   dialog_box::show_dialog(&app.dialog, "Save", "Unsaved changes", "Save first?", "popup_warning",
//                           {"Save", "Cancel", "Don't Save"}, on_answer, &app);
//   dialog_box::dialog_box(ctx, &app.dialog);  // every frame

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/context.h"
#include "tessel/link.h"

namespace dialog_box {

// `index`: 0 the primary button (or Return), 1 the second, 2 the third.
using Dialog_Callback = void (*)(void* user_data, int64_t index);

struct Dialog_Box {
    bool pending_open = false;
    // Owned copies: a caller's temporary strings may go right after show_dialog.
    std::string title;
    std::string heading;
    std::string message;
    tessel::Text_Origin message_origin = tessel::Text_Origin::Built_In;  // Outside: plain text
    std::string icon;
    std::vector<std::string> buttons;
    Dialog_Callback callback = nullptr;
    void* user_data = nullptr;
};

// Replaces whatever the box showed; the old callback is never called. Labels past the
// third are ignored.
void show_dialog(Dialog_Box* box, std::string_view title, std::string_view heading, std::string_view message,
                 std::string_view icon, std::initializer_list<std::string_view> buttons, Dialog_Callback callback,
                 void* user_data, tessel::Text_Origin message_origin = tessel::Text_Origin::Built_In);
// Draws the open dialog and calls back in the frame it closes; its window, nullptr when no
// dialog was ever shown.
tessel::Window* dialog_box(tessel::Context* ctx, Dialog_Box* box);
void fini(Dialog_Box* box);

}  // namespace dialog_box
