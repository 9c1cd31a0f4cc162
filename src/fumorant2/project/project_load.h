#pragma once
// Turning a project container back into a project, bringing files of older versions up
// to date. The new project is not made current here.
//
//   std::string unknown_types;
//   auto [project, error] = fumorant2::load_project_from_file(services, path, &unknown_types);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fumorant2/project/project.h"
#include "fumorant2/project/project_services.h"
#include "fumorant2/serialize/reader.h"

namespace fumorant2 {

struct Project_Load {
    Project* project = nullptr;  // owned by the caller; nullptr on failure
    serialize::Reader_Error error = serialize::Reader_Error::None;
};

// Invalid_Path for a file that cannot be read, else the reader's error or the load's.
// `messages`, when given, receives the node types the registry does not know.
Project_Load load_project_from_file(const Project_Services& services, std::string_view path, std::string* messages);

// The reader's error for bytes it does not accept, else the load's.
Project_Load load_project_from_bytes(const Project_Services& services, std::span<const uint8_t> bytes,
                                     std::string* messages);

// From an accepted container. Entries of the wrong kind are skipped with a log line.
Project_Load load_project_internal(const Project_Services& services, const serialize::Reader& reader,
                                   std::string* messages);

// Whether a file written by that version needs the older files' conversions: byte-wise
// below "1.1.0", a prefix counting as less and an empty text as older.
bool version_is_older(std::string_view version);

}  // namespace fumorant2
