#pragma once
// The files built into the program for the Help menu's windows (src/fumorant2/ui/data):
// "third_party_notices.txt", "release_notes.md" and "about.png".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fumorant2 {

struct Info_File {
    std::string_view name;
    std::span<const uint8_t> bytes;
};

extern const Info_File info_file_table[];
extern const size_t info_file_table_count;

// The bytes of the built-in file of that name; empty when there is none.
std::span<const uint8_t> find_info_file(std::string_view name);

inline std::string_view info_file_text(std::string_view name) {
    const std::span<const uint8_t> bytes = find_info_file(name);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fumorant2
