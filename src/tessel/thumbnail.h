#pragma once
// Thumbnails: animated sprite sheets drawn through the frame's thumbnail atlas, so that
// every preview of a frame comes from one texture.

#include <cstdint>

#include "tessel/atlas/atlas.h"
#include "tessel/context.h"

namespace tessel {

// Copies the frame into the atlas and draws it into `dest`, white with the opacity as
// alpha. Nothing is drawn when the atlas has no room left this frame.
void insert_texture(Context* ctx, Rect dest, const tessel_atlas::Thumbnail& thumbnail, int32_t frame, double opacity);

// The rectangle that covers `rect` with the frame's aspect kept, centred on it.
Rect thumbnail_cover_rect(const tessel_atlas::Thumbnail* thumbnail, Rect rect);

// The animated thumbnail filling `rect`, its overflow clipped; `phase` shifts the
// animation by hundredths of a second. Clip flags are the option bits of the clip.
void draw_thumbnail_cover(Context* ctx, const tessel_atlas::Thumbnail* thumbnail, Rect rect, uint16_t phase,
                          uint64_t clip_flags);

}  // namespace tessel
