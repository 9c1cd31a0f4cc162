#pragma once
// The meshes of a scene as one Wavefront OBJ text: transformed positions with optional
// vertex colours, texture coordinates, normals and triangle faces, mesh after mesh,
// without object, group or material statements. The file is Y-up: a scene's (x, y, z)
// is written as (x, z, -y).

#include <string>

#include "assetry/assetry.h"
#include "assetry/scene_records.h"
#include "runtime/temp_arena.h"

namespace assetry {

// What a caller hands to the OBJ and FBX writers: the scene and the arena that owns
// every allocation it refers to (names, arrays, vertex records). Allocate it with new:
// a write request takes it over and releases it whole after the write.
struct Arena_Scene {
    runtime::Temp_Arena arena;
    FBX_Scene scene;
};

// Appends a float in plain decimal notation with the fewest digits that read back as
// the same value, always signed: "+1", "-0.5", "+0"; "NaN", "+Inf", "-Inf".
void write_float(std::string& out, float value);

// The whole OBJ text of the scene's meshes. Attribute counts that differ from the
// position count are logged as warnings and padded or cut.
std::string obj_write_text(const FBX_Scene& scene);

// The "OBJ" writer's slots; `data` is an Arena_Scene. The clone takes the caller's
// record over when flag bit 0 (share) is set and refuses otherwise.
bool obj_write(Context* ctx, vfsys::Stream stream, void* data, uint64_t flags);
void* obj_clone(Context* ctx, void* data, uint64_t flags);
void arena_scene_free(Context* ctx, void* data);

}  // namespace assetry
