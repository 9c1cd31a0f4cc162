/*
 * Appends one owned input and description pair to a status item list.
 */
#include "tessel/status_bar/status_bar.h"

namespace status_bar {

void add_item(std::vector<Status_Item>* items, std::string_view input, std::string_view description) {
    items->push_back({std::string(input), std::string(description)});
}

}  // namespace status_bar
