#pragma once
// What the start and the drawing thread share: one picture of the splash screen, and
// how its images are read.

#include <cstdint>

#include "assetry/image.h"
#include "fumorant2/splashscreen/splashscreen.h"

namespace splashscreen {

// Every caller of the image readers passes bit 0; three channels are widened to four.
inline constexpr uint64_t frame_read_flags = 1 | assetry::IMAGE_READ_GPU;

// Four bytes a pixel, alpha last: what the ABGR8888 textures take.
inline bool rgba8_layer(const assetry::Image_Layer& layer) {
    const assetry::Image_Format_Info& info = assetry::format_info(layer.format);
    return info.channels == 4 && info.bits == 32 && layer.pixels.size() == size_t(layer.width) * layer.height * 4;
}

// The desktop, the animation frame at its own size top-left, the overlay over the whole
// window, the progress bar; then, when `present`, onto the screen.
void draw_splash(Context* ctx, double progress, bool present);

}  // namespace splashscreen
