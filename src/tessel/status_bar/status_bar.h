#pragma once
// Input hints for what the pointer is over ("Alt+Left Click" / "Camera Rotate"), or a
// notice alone ("Camera is Locked"). Widgets add items during a frame; the application
// draws the list and empties it for the next.

#include <string>
#include <string_view>
#include <vector>

namespace status_bar {

struct Status_Item {
    std::string input;
    std::string description;  // empty for a notice
};

// Copies both texts, so the caller's strings may go right after the call.
void add_item(std::vector<Status_Item>* items, std::string_view input, std::string_view description);

}  // namespace status_bar
