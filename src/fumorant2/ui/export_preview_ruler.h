#pragma once
// The export preview's time ruler: a frame scale with numbers at a spacing that follows
// the density, small ticks between them, and a play head that scrubs the frame. Pressing
// it holds playback; letting go resumes what was playing.

#include <cstdint>

#include "fumorant2/ui/export_preview_state.h"
#include "tessel/context.h"

namespace fumorant2 {

// Frames between numbers at `density` pixels (unscaled) per frame.
int64_t ruler_label_interval(double density);
// Whether frame k (not numbered) gets a tick at `density`.
bool ruler_tick(int64_t k, double density);
// The frame under `x` on a ruler from `left` over `width` pixels of n frames; none (-1)
// for a ruler of no width or no frames.
int64_t ruler_frame_at(int64_t n, int32_t x, int32_t left, int32_t width);

// In the next cell, for n frames.
void export_time_ruler(tessel::Context* ctx, Export_Preview_State* state, int64_t n);

}  // namespace fumorant2
