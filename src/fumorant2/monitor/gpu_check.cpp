/*
 * Decides whether the program goes on after checking the GPU. If "intel" appears in the vendor or
 * renderer string, in any letter case, the user is asked and the answer is returned; any other GPU
 * returns true without asking.
 */
#include <algorithm>
#include <cctype>

#include "fumorant2/monitor/monitor.h"

namespace monitor {

namespace {

// The text is taken by value and lowercased in place. Passing each char through unsigned char
// keeps std::tolower defined for bytes above 127.
bool names_intel(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text.find("intel") != std::string::npos;
}

}  // namespace

bool close_if_invalid_gpu(const Gpu_Access& access) {
    if (!names_intel(access.vendor()) && !names_intel(access.renderer())) return true;
    return access.ask_to_continue("Fumorant - Integrated Graphics Card Detected",
                                  "We have detected that you are using Intel integrated graphics.\n"
                                  "This may cause the program to crash, be unresponsive or not work at all.\n"
                                  "Do you want to continue?");
}

}  // namespace monitor
