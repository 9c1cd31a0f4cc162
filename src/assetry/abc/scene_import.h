#pragma once
// The "ABC" reader of the asset registry: an Alembic archive as one scene with one
// model holding every polygon mesh (static or animated), the archive's cameras and one
// animation take per time sampling from index 1 on. Lights, UVs, tangents and skinning
// are never produced. The archive is parsed, converted and released within the read.

#include <cstdint>

#include "assetry/assetry.h"
#include "assetry/scene_records.h"
#include "vfsys/stream.h"

namespace alembic {

// The reader's slots. abc_test answers whether the stream starts with "Ogawa".
bool abc_test(assetry::Context* ctx, vfsys::Stream stream);
// Flags are ignored. On success *data is an FBX_Scene to release with abc_free.
bool abc_read(assetry::Context* ctx, vfsys::Stream stream, uint64_t flags, void** data);
void abc_free(assetry::Context* ctx, void* data);

inline constexpr assetry::Reader abc_reader = {"ABC", abc_test, abc_read, abc_free};

// Registers the "ABC" reader with a registry that init has set up, in its place in the
// probe order: after "VDB", before the scene formats "FBX" and "OBJ". False when an
// "ABC" reader is registered already.
bool register_abc_reader(assetry::Context* ctx);

// The scene of an archive held whole in memory; nullptr (after an error-level log line)
// when the archive cannot be loaded or none of its meshes can be read. Meshes that cannot
// be read are left out, each with its reason and all with their count in the log. Takes of acyclic time samplings play at
// `frame_rate`, or, when it is not above 0, at the median step between their times.
assetry::FBX_Scene* abc_import_scene(std::span<const uint8_t> file, double frame_rate);

// Releases a scene made by abc_import_scene; nullptr does nothing.
void abc_free_scene(assetry::FBX_Scene* scene);

}  // namespace alembic
