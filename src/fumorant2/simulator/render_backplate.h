#pragma once
// The backplate: a still image or an image sequence composited under the simulator's
// image. The image is requested from the asset registry and polled once per frame, so a
// slow read never holds the frame; until it is ready no backplate is drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fumorant2/simulator/context.h"

namespace vfsys {
struct Context;
}

namespace fumorant_simulator {

// The path of frame k of the sequence that `path` names: the digits at the end of the
// stem count up from their own number and keep their width. The path itself when the
// stem ends in no digits; empty when the path has no extension.
std::string sequence_frame_path(std::string_view path, int64_t k);

// How many consecutive frames exist from the first; a scheme path counts as one.
int64_t count_sequence_frames(vfsys::Context* fs, std::string_view path);

// The internal format an image of this asset format is uploaded as; nothing for the
// formats the chain cannot hold as they are.
std::optional<Internal_Texture_Format> backplate_internal_format(uint16_t image_format);

// Loads (or keeps polling) the image of sim_ctx.backplate and composites it under the
// target's offset 0, in place.
void backplate_render(Context& ctx, Texture_Swap_Chain& target);

// Hands back a request still in flight; called when the resources go.
void backplate_release(Context& ctx);

}  // namespace fumorant_simulator
