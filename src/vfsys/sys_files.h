#pragma once
// What replacing a file of the sys mount needs to know beyond the mount's slots: where a
// symbolic link leads, and the permissions of the file it replaces. Paths are system
// paths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vfsys {

// The path with its symbolic links followed to the file they name, which need not exist
// yet; the path itself when it is no link, or when its links go round in a circle.
std::string sys_link_target(std::string_view path);

// The permission bits of an existing file; nothing when there is none.
std::optional<uint32_t> sys_file_mode(std::string_view path);
bool sys_set_file_mode(std::string_view path, uint32_t mode);

// A file that exists and that its permissions keep from being written: one without any
// write permission (which the superuser would otherwise ignore), or one the process may
// not write.
bool sys_file_is_read_only(std::string_view path);

}  // namespace vfsys
