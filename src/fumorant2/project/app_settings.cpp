/*
 * Supplies the built-in image sizes: five squares from 256 to 4096 pixels, then 720p, 1080p and
 * 4k.
 */
#include "fumorant2/project/app_settings.h"

namespace fumorant2 {

std::vector<Image_Dimension_Preset> builtin_image_dimension_presets() {
    return {
        {"256", 256, 256},     {"512", 512, 512},     {"1024", 1024, 1024}, {"2048", 2048, 2048},
        {"4096", 4096, 4096},  {"720p", 1280, 720},   {"1080p", 1920, 1080}, {"4k", 3840, 2160},
    };
}

}  // namespace fumorant2
