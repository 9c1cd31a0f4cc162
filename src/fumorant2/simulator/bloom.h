#pragma once
// Bloom: a six-level pyramid of blurred, successively halved copies of the ray-marched
// image in Render_Bloom0 .. Render_Bloom5, which the main post-processing pass adds back.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

inline constexpr int bloom_levels = 6;

// Render_Bloom0 + k.
inline Texture_Name bloom_level(int k) { return Texture_Name(int(Texture_Name::Render_Bloom0) + k); }

// Builds every level from the source chain at `offset`, each from the one above. Nothing
// at all (no dispatch, no profiling block) while the context's bloom_intensity is not
// above 0: the levels keep their old contents.
void do_bloom(Context& ctx, Texture_Name source, int64_t offset);

}  // namespace fumorant_simulator
