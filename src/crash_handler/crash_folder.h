#pragma once
// Where the dumps go: the per-user data folder's "Orvanta/crashes", and the file's name.

#include <optional>
#include <string>
#include <string_view>

namespace crash_handler {

// Creates the folder's missing levels; nothing when that fails.
std::optional<std::string> crash_folder();

// "<product id>_<version>_<report id>.dmp"
std::string dump_file_name(std::string_view product_id, std::string_view version, std::string_view report_id);

}  // namespace crash_handler
