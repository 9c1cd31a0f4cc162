// Draws the splash screen's pictures at build time: the animation's frames (a flame
// rising in a dark room, "frame0.jpg" ... "frame29.jpg", 640 x 304) and the overlay
// ("overlay.png", 640 x 440 with alpha: clear over the animation, the panel under it
// with rounded bottom corners). The build zips the frames.
//
//   splashgen <output folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "taskpool/taskpool.h"
#include "vfsys/startup.h"

namespace {

constexpr int frame_count = 30;
constexpr int frame_width = 640;
constexpr int frame_height = 304;
constexpr int overlay_width = 640;
constexpr int overlay_height = 440;
constexpr int panel_top = 309;  // under the progress bar
constexpr double pi = 3.14159265358979323846;

// Hermite smoothstep: 0 at or below edge0, 1 at or above edge1, and 3t² - 2t³ between. With edge0
// > edge1, as in smooth(1.0, 0.05, v), t runs the other way, giving 1 for v ≤ 0.05 and 0 at v = 1.
double smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
uint8_t byte(double v) { return uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// A soft flame whose tongues rise one loop per 30 frames, over a dark blue room.
std::vector<uint8_t> draw_frame(int index) {
    std::vector<uint8_t> rgb(size_t(frame_width) * frame_height * 3);
    // One full turn over 30 frames, so frame 29 leads smoothly back into frame 0.
    const double phase = 2 * pi * index / frame_count;
    for (int y = 0; y < frame_height; ++y) {
        for (int x = 0; x < frame_width; ++x) {
            // Scaled by the height, so both axes share one unit; at the side edges u is about ±320
            // / 304 = ±1.05.
            const double u = (x - frame_width / 2.0) / frame_height;  // 0 at the centre line
            const double v = 1.0 - double(y) / frame_height;          // 0 at the floor
            // Zero at the floor, growing upward, so the flame's base stays put while its tip
            // sways.
            const double sway = 0.04 * std::sin(6 * v - phase) * v;
            const double width = 0.22 * (1 - v) * (1 + 0.15 * std::sin(9 * v - 2 * phase));
            // Full inside the swayed centre line's width and fading out over that width.
            // max(width, 1e-3) keeps smooth from dividing by zero at v = 1, where width is 0. The
            // second factor fades the flame toward the top.
            const double flame = (1 - smooth(0.0, std::max(width, 1e-3), std::abs(u - sway))) * smooth(1.0, 0.05, v);
            const double glow = std::exp(-(u * u * 6 + (v - 0.15) * (v - 0.15) * 4));
            // Hotter low down: at v = 0 the factor is 1.2, clamped to 1.
            const double heat = std::clamp(flame * (1.2 - v), 0.0, 1.0);
            uint8_t* p = &rgb[(size_t(y) * frame_width + x) * 3];
            // Red rises with heat, green with its square and blue with its cube, so the hottest
            // parts go toward white and cooler ones stay red.
            p[0] = byte(0.06 + 0.35 * glow + heat * 1.0);
            p[1] = byte(0.07 + 0.12 * glow + heat * heat * 0.8);
            p[2] = byte(0.10 + 0.05 * glow + heat * heat * heat * 0.4);
        }
    }
    return rgb;
}

std::vector<uint8_t> draw_overlay() {
    // Zero-filled, so every row above panel_top stays fully transparent over the animation.
    std::vector<uint8_t> rgba(size_t(overlay_width) * overlay_height * 4);
    constexpr double radius = 16;
    for (int y = panel_top; y < overlay_height; ++y) {
        for (int x = 0; x < overlay_width; ++x) {
            // Rounded bottom corners, like the frame's top ones.
            const double dx = std::max({radius - (x + 0.5), (x + 0.5) - (overlay_width - radius), 0.0});
            const double dy = std::max((y + 0.5) - (overlay_height - radius), 0.0);
            const double inside = 1 - smooth(radius - 0.5, radius + 0.5, std::sqrt(dx * dx + dy * dy));
            // A thin accent line along the top of the panel.
            const bool accent = y >= panel_top + 56 && y < panel_top + 58 && x >= 240 && x < 400;
            uint8_t* p = &rgba[(size_t(y) * overlay_width + x) * 4];
            p[0] = accent ? 0 : 32;
            p[1] = accent ? 125 : 33;
            p[2] = accent ? 215 : 36;
            p[3] = byte(inside);
        }
    }
    return rgba;
}

// Returns false and names the path on stderr if the image cannot be made, its layer added or the
// write completed. The request is waited on before it is polled.
bool write_image(assetry::Context* assets, const std::string& path, std::string_view handler,
                 assetry::Image_Format format, int width, int height, std::vector<uint8_t>& pixels,
                 uint64_t flags) {
    assetry::Image* image = assetry::image_new("splash");
    bool ok = image != nullptr && assetry::image_add_layer(image, "rgba", format, uint32_t(width), uint32_t(height),
                                                           pixels, assetry::Pixel_Mode::REFERENCE);
    if (ok) {
        // flags carries the JPEG quality for frames and 0 for the PNG.
        assetry::Resource* request = assetry::write_file(assets, path, handler, image, flags, {});
        assetry::wait(request);
        ok = request != nullptr && assetry::poll(request) == assetry::Status::COMPLETED;
        assetry::dispose(request);
    }
    assetry::image_free(image);
    if (!ok) std::fprintf(stderr, "splashgen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: splashgen <output folder>\n");
        // A usage error exits with 2, while any failure to set up or write exits with 1.
        return 2;
    }
    const std::string out = argv[1];
    taskpool::Context pool;
    vfsys::Context files;
    assetry::Context assets;
    taskpool::init(&pool);
    vfsys::Init_Options options;
    options.taskpool_ctx = &pool;
    // && skips assetry::init when vfsys fails, since assetry needs the file system.
    bool ok = vfsys::init(&files, options) && assetry::init(&assets, &pool, &files);
    constexpr uint64_t jpeg_quality = 80;
    // Stops at the first frame that fails to write, and the overlay is then skipped too.
    for (int i = 0; ok && i < frame_count; ++i) {
        std::vector<uint8_t> frame = draw_frame(i);
        ok = write_image(&assets, fmt::format("{}/frame{}.jpg", out, i), "JPG", assetry::Image_Format::RGB_UNORM8,
                         frame_width, frame_height, frame, jpeg_quality);
    }
    if (ok) {
        std::vector<uint8_t> overlay = draw_overlay();
        ok = write_image(&assets, out + "/overlay.png", "PNG", assetry::Image_Format::RGBA_UNORM8, overlay_width,
                         overlay_height, overlay, 0);
    }
    assetry::fini(&assets);
    vfsys::fini(&files);
    taskpool::fini(&pool);
    return ok ? 0 : 1;
}
