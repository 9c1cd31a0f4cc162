#pragma once
// A project as a project container: the root graph's records, and in the head the tag
// text, the project metadata entries (version, settings, default camera, chosen camera
// and Render node, the variation exporter's configuration) and the thumbnail record.
//
//   if (!fumorant2::dump_project(project, vfsys_ctx, path)) report(...);

#include <cstdint>
#include <span>
#include <string_view>

#include "fumorant2/project/project.h"
#include "fumorant2/serialize/writer.h"

namespace vfsys {
struct Context;
}

namespace fumorant2 {

// One pass of the content; `thumbnail_jpeg` is the thumbnail's encoded image, empty for
// none. Sets the project's version to the running program's.
void serialize_project(serialize::Writer& writer, Project* project, std::span<const uint8_t> thumbnail_jpeg);

// The whole container; empty when it could not be made.
serialize::Bytes project_to_bytes(Project* project, vfsys::Context* vfsys_ctx);

// Replaces the file at `path` in one step: a failed save leaves the old file as it was.
bool dump_project(Project* project, vfsys::Context* vfsys_ctx, std::string_view path);

}  // namespace fumorant2
