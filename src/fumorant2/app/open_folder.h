#pragma once
// Shows a folder in the desktop's file browser: the folder's path through its mount to an
// absolute system path, opened with "xdg-open" started from an argument vector (never
// through a shell, so no character of the path can change the command).
//
//   if (open_folder_in_file_browser(&fs, "exe://renders") == Open_Folder_Result::Missing) ...

#include <string>
#include <string_view>

#include "vfsys/vfsys.h"

namespace fumorant2 {

enum class Open_Folder_Result { Opened, Missing, Not_Started };

Open_Folder_Result open_folder_in_file_browser(vfsys::Context* fs, std::string_view folder);

// The sentence a dialog shows for a result that is not Opened; empty for Opened.
std::string open_folder_failure_text(Open_Folder_Result result, std::string_view folder);

}  // namespace fumorant2
