#pragma once
// Wavefront OBJ text to the shared scene records: one scene with one model whose meshes
// are the file's groups and objects. Positions (with optional vertex colours), texture
// coordinates, normals, faces, groups and objects are read; every other statement is
// skipped. Files are outside data: every index and number is checked. An index that
// names no element (0 or past either end of its list) leaves that attribute missing for
// its corner and is logged with its line; any other fault fails the read, naming the
// line and what was wrong with it.

#include <string>
#include <string_view>

#include "assetry/assetry.h"
#include "assetry/scene_records.h"

namespace assetry {

enum class Attribute_Kind : uint32_t {
    POSITION = 0,    // "v"
    COORDINATE = 1,  // "vt"
    NORMAL = 2,      // "vn"
};

// Parses a whole OBJ text. Returns a scene to release with obj_free, or nullptr with a
// message in error ("line 12: ...").
FBX_Scene* obj_parse(std::string_view text, std::string& error);

// Releases a scene made by obj_parse; nullptr does nothing.
void obj_free(FBX_Scene* scene);

// The "OBJ" reader's slots. The test always answers false: OBJ text has no signature,
// so a request must name the format. A file that does not parse fails the read with a
// log line naming the file, the line and the fault.
bool obj_test(Context* ctx, vfsys::Stream stream);
bool obj_read(Context* ctx, vfsys::Stream stream, uint64_t flags, void** data);
void obj_free_untyped(Context* ctx, void* data);

}  // namespace assetry
