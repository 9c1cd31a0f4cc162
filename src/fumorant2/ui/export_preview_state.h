#pragma once
// The export preview's state, kept by the viewport area under "#export_preview_state".
// The loaded file and its GPU copies are released whenever another tab shows, so coming
// back reads the file again; the playback settings stay.

#include <cstdint>

#include "fumorant2/simulator/texture_chain.h"
#include "tessel/context.h"

namespace assetry {
struct Resource;
}

namespace fumorant2 {

struct Export_Preview_State {
    int64_t frame = 0;  // may lie outside the frames; clamped where used
    double fps = 60;
    double last_time = 0;
    double time_left = 0;
    bool playing = false;
    bool resume_playing = false;
    bool loop = true;
    bool skip_frames = true;
    fumorant_simulator::Texture_Swap_Chain source_texture;
    fumorant_simulator::Texture_Swap_Chain output_texture;
    uint32_t channel_mask = 15;  // R 1, G 2, B 4, A 8
    assetry::Resource* loaded_image = nullptr;
    uint64_t image_key = 0;
    int64_t image_row = 0;
};

// The area's state, made on first use.
Export_Preview_State* export_preview_state(tessel::Context* ctx);
// Frees the loaded image and both texture chains, and forgets what they were loaded for.
void release_export_preview(Export_Preview_State* state);

}  // namespace fumorant2
