/*
 * Picks which cells of a thumbnail's sprite sheet to show at a moment and draws them. frames_at
 * turns elapsed seconds into a frame index; sequences of 40 frames or more also get a crossfade
 * from their last 16 frames into their first 16. draw_frame does nothing until the texture exists.
 */
#include <algorithm>
#include <cmath>

#include "tessel/context.h"
#include "tessel/thumbnail.h"
#include "tessel/thumbnail/thumbnail.h"

namespace tessel_thumbnail {

namespace {

constexpr int64_t crossfade_from = 40;  // frames; shorter sequences simply loop
constexpr int64_t crossfade_frames = 16;

// A sheet without columns or rows (a malformed file) is drawn whole, as one frame.
bool whole_sheet(const Thumbnail& t) { return t.columns < 1 || t.rows < 1; }

}  // namespace

Frame_Draws frames_at(const Thumbnail& t, double elapsed) {
    Frame_Draws out;
    const int64_t cells = whole_sheet(t) ? 1 : t.columns * t.rows;
    // Clamps the frame count to 1..cells, so a count of 0 or one larger than the sheet still
    // indexes a real cell.
    const int64_t count = std::clamp<int64_t>(t.frame_count, 1, std::max<int64_t>(cells, 1));
    const double steps = elapsed * t.fps;
    // Negative, NaN or infinite time shows frame 0.
    const uint64_t n = steps > 0 && std::isfinite(steps) ? uint64_t(steps) : 0;
    if (count < crossfade_from) {
        out.draws[out.count++] = {int64_t(n % uint64_t(count)), 1.0};
        return out;
    }
    // Example, 56 frames: cycle 40, n = 30 gives u = 30 and frame 46 at full opacity; w = 46 % 40
    // = 6 < 30, so frame 6 is drawn over it at 6/16. Frames 40..55 thus fade into 0..15, and the
    // loop then resumes at frame 16.
    const uint64_t cycle = uint64_t(count - crossfade_frames);
    const uint64_t u = n % cycle;
    out.draws[out.count++] = {int64_t(u) + crossfade_frames, 1.0};
    const uint64_t w = (u + crossfade_frames) % cycle;
    if (w < u) out.draws[out.count++] = {int64_t(w), double(w) / crossfade_frames};
    return out;
}

tessel_atlas::Thumbnail atlas_sheet(const Thumbnail& t) {
    const bool whole = whole_sheet(t);
    return {t.texture, int32_t(t.width), int32_t(t.height), int32_t(t.frame_count), t.fps,
            whole ? 1 : int32_t(t.columns), whole ? 1 : int32_t(t.rows)};
}

void draw_frame(tessel::Context* ui, tessel::Rect rect, const Thumbnail& t, double time_offset) {
    if (!(t.flags & LOADED) || t.texture == nullptr) return;
    const tessel_atlas::Thumbnail sheet = atlas_sheet(t);
    const Frame_Draws draws = frames_at(t, ui->current_time - time_offset);
    for (int i = 0; i < draws.count; ++i)
        tessel::insert_texture(ui, rect, sheet, int32_t(draws.draws[i].frame), draws.draws[i].opacity);
}

}  // namespace tessel_thumbnail
