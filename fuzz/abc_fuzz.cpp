// Alembic (Ogawa) archives through the scene import of the "ABC" reader, which leaves
// the frame rate of acyclic takes to the stored times (0).

#include <span>

#include "assetry/abc/scene_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    alembic::abc_free_scene(alembic::abc_import_scene(std::span<const uint8_t>(data, size), 0));
    return 0;
}
