#pragma once
// Following a link from text or a menu. "shortcut://command" performs a command: any one
// from the program's own text, only those the application allows from outside text (release
// notes, downloaded content). Any other target goes to the open_url hook, whose default
// opens only http and https addresses, with the desktop opener started from an argument
// vector so that no part of the address is ever read by a shell.

#include <string_view>

#include "tessel/context.h"

namespace tessel {

enum class Text_Origin : uint8_t { Built_In, Outside };

void follow_link(Context* ctx, std::string_view target, Text_Origin origin);

// Whether the default hook would hand the address to the opener.
bool url_openable(std::string_view url);

}  // namespace tessel
