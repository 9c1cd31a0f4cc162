/*
 * Scans the embedded table by name. An asset that is missing leaves its span empty, and when a
 * name repeats, the later entry wins.
 */
#include "fumorant2/splashscreen/builtin_assets.h"
#include "fumorant2/splashscreen/splashscreen.h"

namespace splashscreen {

Assets builtin_assets() {
    Assets assets;
    for (size_t i = 0; i < builtin_asset_table_count; ++i) {
        const Embedded_Asset& asset = builtin_asset_table[i];
        if (asset.name == "frames.zip") assets.frames_zip = asset.bytes;
        if (asset.name == "overlay.png") assets.overlay_png = asset.bytes;
    }
    return assets;
}

}  // namespace splashscreen
