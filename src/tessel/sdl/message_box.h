#pragma once
// A native message box for when the toolkit's own popups cannot be used: before the UI
// exists, or after a fatal error. It blocks until answered.

#include <cstdint>
#include <string_view>

namespace tessel_sdl {

enum class Message_Box_Button : int64_t { Unknown = 0, Yes = 1, No = 2, Ok = 3 };

// Buttons "Ok", or "Yes" and "No"; the error or the information icon. When no box can
// be shown, or FUMO_NO_MESSAGE_BOX is set, title and message go to stderr and the answer
// is `unattended`.
Message_Box_Button message_box(std::string_view title, std::string_view message, bool ok_only, bool error,
                               Message_Box_Button unattended = Message_Box_Button::Unknown);

}  // namespace tessel_sdl
