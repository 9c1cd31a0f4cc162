/*
 * Routes export messages either to the host's own error reporter, to the dialog box, or to the log
 * when the host has no dialog. show_export_error uses report_error when the host provides one.
 * show_popup shows the dialog and then notifies the host through dialog_shown.
 */
#include "fumorant2/export/export_popups.h"

#include "runtime/log.h"

namespace fumorant2 {

void show_export_error(const Export_Host& host, std::string_view title, std::string_view heading,
                       std::string_view message) {
    if (host.report_error != nullptr) {
        host.report_error(host.app, title, heading, message);
        return;
    }
    // Plain sentences, some naming what the project holds (a destination's name).
    show_popup(host, title, heading, message, "popup_error", {"Okay"}, nullptr, nullptr, tessel::Text_Origin::Outside);
}

void show_popup(const Export_Host& host, std::string_view title, std::string_view heading, std::string_view message,
                std::string_view style, std::initializer_list<std::string_view> buttons,
                dialog_box::Dialog_Callback answer, void* answer_data, tessel::Text_Origin message_origin) {
    if (host.dialog == nullptr) {
        // Without a dialog the popup becomes one log line, and the answer handler is never called.
        runtime::log_error("{}: {} {}", title, heading, message);
        return;
    }
    dialog_box::show_dialog(host.dialog, title, heading, message, style, buttons, answer, answer_data, message_origin);
    host.dialog_shown(host.app);
}

}  // namespace fumorant2
