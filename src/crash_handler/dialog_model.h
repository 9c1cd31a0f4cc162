#pragma once
// The crash dialog's answer and what its controls do to it, apart from any window.

#include <string>
#include <string_view>

#include "crash_handler/system_info.h"

namespace crash_handler {

struct Dialog_Result {
    bool send = false;
    bool include_system_info = false;
    bool include_user_id = false;
    std::string comments;
};

// The controls' state while the dialog is open; both boxes start ticked.
struct Dialog_State {
    Dialog_Result* result = nullptr;
    bool system_info_box = true;  // 101
    bool user_id_box = true;      // 102
    std::string comment_box;      // 103
};

Dialog_State dialog_init(Dialog_Result* result);
// "Send": the boxes and a non-empty comment go into the result.
void dialog_send(Dialog_State& state);
// "Don't Send", Escape or closing the window: the result is left as it was.
void dialog_dont_send(Dialog_State& state);

// "<product> Crash Report", or "Crash Report" without a product name.
std::string dialog_title(std::string_view product_name);
std::string dialog_message(std::string_view product_name);

}  // namespace crash_handler
