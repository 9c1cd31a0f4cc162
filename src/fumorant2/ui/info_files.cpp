/*
 * Returns a built-in file's bytes by scanning the table for an exact name match, first match
 * first.
 */
#include "fumorant2/ui/info_files.h"

namespace fumorant2 {

std::span<const uint8_t> find_info_file(std::string_view name) {
    for (size_t i = 0; i < info_file_table_count; ++i)
        if (info_file_table[i].name == name) return info_file_table[i].bytes;
    return {};
}

}  // namespace fumorant2
