#pragma once
// Thumbnails: small, possibly animated pictures the UI draws (a project file's stored
// preview, an image file), read in the background and turned into textures a few per
// frame, with a bounded cache by path. An animated thumbnail is one texture holding a
// grid of frames played at a frame rate.
//
//   Context thumbs{.vfsys = fs, .ui = ui, .read_preview = program_preview_read};
//   Thumbnail* t = load_thumbnail_project(&thumbs, path);   // each frame; cached by path
//   if (t->flags & LOADED) draw_frame(ui, rect, *t, 0);
//   update_common(&thumbs);                                 // once per frame
//   fini(&thumbs);
//
// Cached thumbnails belong to the cache: a pointer to one is good for the current frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "taskpool/sync.h"
#include "tessel/rect.h"

namespace assetry {
struct Resource;
}
namespace tessel {
struct Context;
}
namespace tessel_renderer {
struct Renderer;
struct Texture;
}
namespace vfsys {
struct Context;
}

namespace tessel_thumbnail {

enum class Thumbnail_Kind : int64_t { Project = 0, File = 1, Custom = 2 };

enum Thumbnail_Flag : uint16_t { LOADED = 1, FAILED = 2, CUSTOM = 4, CACHED = 8 };

// What a project file's stored preview read gives: zeros and no bytes when it has none.
struct Preview {
    uint32_t frame_count = 0;
    double fps = 0;
    uint32_t columns = 0, rows = 0;
    uint8_t flags = 0;           // bit 0: chosen for the project, not captured automatically
    std::vector<uint8_t> image;  // an encoded image file
};

// Reads the preview of the project file at `path`; runs on a worker. The toolkit does not
// know the project format: the program installs this.
using Read_Preview_Proc = void (*)(vfsys::Context* vfsys, const std::string& path, Preview* out);

struct Context;

// The background read of a Project thumbnail: the job writes `result` under `mutex`,
// then clears `loading` and wakes `cond`.
struct Project_Job {
    taskpool::Mutex mutex;
    taskpool::Cond cond;
    taskpool::Atomic<uint8_t> loading;
    Preview result;
    bool taken = false;  // the update has turned the result into an image read
};

struct Thumbnail {
    Context* owner = nullptr;
    Thumbnail_Kind kind = Thumbnail_Kind::File;
    assetry::Resource* future = nullptr;
    tessel_renderer::Renderer* renderer = nullptr;
    tessel_renderer::Texture* texture = nullptr;
    int64_t width = 0, height = 0;  // of the whole sprite sheet
    int64_t frame_count = 1;
    double fps = 60.0;
    int64_t columns = 1, rows = 1;
    uint16_t flags = 0;
    std::string path;
    std::unique_ptr<Project_Job> job;  // Project only
};

inline constexpr size_t max_cached = 95;
inline constexpr int textures_per_frame = 2;

struct Context {
    vfsys::Context* vfsys = nullptr;
    tessel::Context* ui = nullptr;  // its job system, asset formats and renderer
    Read_Preview_Proc read_preview = nullptr;
    std::vector<Thumbnail*> all;       // every live thumbnail, oldest first
    std::vector<Thumbnail*> updating;  // no texture yet
    std::unordered_map<std::string, Thumbnail*> cache;
};

// The cached preview of a project file, loaded or not; its read starts on the first ask.
Thumbnail* load_thumbnail_project(Context* ctx, std::string_view path);
// An image file. Cached: the thumbnail once LOADED, nullptr while it loads or after it
// failed; a new one the first time. Uncached: always a new one, owned by the caller.
Thumbnail* load_thumbnail_file(Context* ctx, std::string_view path, bool cache);
// Releases one thumbnail; a running preview read is waited for. nullptr does nothing.
void dispose(Thumbnail* thumbnail);
// Disposes every cached thumbnail; the ones owned by callers stay.
void clear(Context* ctx);
// Once per frame: finished reads become textures, at most two per frame; the cache is
// trimmed to its oldest `max_cached`.
void update_common(Context* ctx);
void fini(Context* ctx);

// One frame of a sprite sheet to draw, over what was drawn before.
struct Frame_Draw {
    int64_t frame = 0;
    double opacity = 1;
};
struct Frame_Draws {
    std::array<Frame_Draw, 2> draws{};
    int count = 0;
};
// The frames shown `elapsed` seconds into the animation. Long sequences (40 frames or
// more) loop from frame 16 and fade their first 16 frames in over the end of each cycle.
// A time before the start shows frame 0; a sheet without columns or rows is one frame.
Frame_Draws frames_at(const Thumbnail& thumbnail, double elapsed);
// Draws the current frame of a LOADED thumbnail into `rect`; `time_offset` shifts the
// animation (seconds).
void draw_frame(tessel::Context* ui, tessel::Rect rect, const Thumbnail& thumbnail, double time_offset);

}  // namespace tessel_thumbnail

namespace tessel_atlas {
struct Thumbnail;
}
namespace tessel_thumbnail {
// The sprite sheet as the atlas copies from it; one frame when it has no columns or rows.
tessel_atlas::Thumbnail atlas_sheet(const Thumbnail& thumbnail);
}  // namespace tessel_thumbnail
