#pragma once
// The banner that opens the log of every start: the program's name in ASCII art.

#include <string_view>

namespace fumorant2 {

// A line break, then six lines of 58 characters, each ended by a line break.
inline constexpr std::string_view banner =
    "\n"
    "       __                                       _         \n"
    "      / _|_   _ _ __ ___   ___  _ __ __ _ _ __ | |_       \n"
    "     | |_| | | | '_ ` _ \\ / _ \\| '__/ _` | '_ \\| __|      \n"
    "     |  _| |_| | | | | | | (_) | | | (_| | | | | |_       \n"
    "     |_|  \\__,_|_| |_| |_|\\___/|_|  \\__,_|_| |_|\\__|      \n"
    "                                                          \n";
static_assert(banner.size() == 355);

}  // namespace fumorant2
