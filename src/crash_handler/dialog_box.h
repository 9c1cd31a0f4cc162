#pragma once
// Asks the user whether to send the report.

#include <string_view>

#include "crash_handler/dialog_model.h"
#include "crash_handler/system_info.h"

namespace crash_handler {

struct Dialog_Facts {
    std::string_view product_name;
    const System_Info* system = nullptr;
    std::string_view crash_folder;
    std::string_view dump_file_name;
    bool can_send = false;  // a report address is set
};

// A toolkit window, or a message box when no window can be made. Not sent when no one
// can be asked (FUMO_NO_MESSAGE_BOX, no display): then one line on standard error names
// the dump.
Dialog_Result dialog_box(const Dialog_Facts& facts);

}  // namespace crash_handler
