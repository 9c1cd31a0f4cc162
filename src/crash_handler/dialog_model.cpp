/*
 * Holds what the dialog's controls do to its answer, without any window. The state points at a
 * result owned by the caller, which must outlive it; only dialog_send writes to that result.
 */
#include "crash_handler/dialog_model.h"

namespace crash_handler {

Dialog_State dialog_init(Dialog_Result* result) {
    Dialog_State state;
    state.result = result;
    return state;
}

void dialog_send(Dialog_State& state) {
    Dialog_Result& result = *state.result;
    // An empty comment box leaves any earlier comments in the result.
    if (!state.comment_box.empty()) result.comments = state.comment_box;
    result.include_system_info = state.system_info_box;
    result.include_user_id = state.user_id_box;
    result.send = true;
}

void dialog_dont_send(Dialog_State&) {}

std::string dialog_title(std::string_view product_name) {
    if (product_name.empty()) return "Crash Report";
    return std::string(product_name) + " Crash Report";
}

std::string dialog_message(std::string_view product_name) {
    std::string name = product_name.empty() ? "the application" : std::string(product_name);
    return "Unfortunately " + name +
           " has crashed. A crash report has been generated and stored on your machine. Would you like to send it "
           "to us? This helps us resolve the issue more quickly.";
}

}  // namespace crash_handler
