#pragma once
// The meshes of a scene as one self-contained glTF 2.0 document in its JSON form:
// every data buffer is embedded as a base64 data URI, so the output is a single text.
//
// Per mesh, in model and mesh order: one node (no name, no transform) and one mesh of
// one primitive: triangles over an index accessor, or points when the mesh has no
// indices. Attributes, each with its own accessor, buffer view and buffer: POSITION
// (with min and max), NORMAL, TEXCOORD_0, TEXCOORD_1, TANGENT, COLOR_0. Positions,
// normals and tangents turn from the scene's Z-up to glTF's Y-up, (x, y, z) to
// (x, z, -y), as the OBJ writer turns them. UV channels 2 and 3, skinning, animations,
// cameras and lights are not written; neither is the mesh transform.

#include <string>

#include "assetry/assetry.h"
#include "assetry/scene_records.h"

namespace assetry {

// The document's JSON text. Meshes without positions have nothing to draw and are left
// out; attribute lists whose count differs from the position count are padded with
// zeros or cut, with a warning, as glTF needs equal counts.
std::string gltf_document(const FBX_Scene& scene);

// The "GLTF" writer's slots; `data` is the caller's FBX_Scene itself, which the writer
// shares rather than copies. The clone (flag bit 0 only) counts one more pending write
// in the scene's `references`, the free counts it off; the caller keeps the scene alive
// while `references` is not 0. Clone and free run on different threads.
bool convert_to_gltf(Context* ctx, vfsys::Stream stream, void* data, uint64_t flags);
void* gltf_clone(Context* ctx, void* data, uint64_t flags);
void gltf_free(Context* ctx, void* data);

}  // namespace assetry
