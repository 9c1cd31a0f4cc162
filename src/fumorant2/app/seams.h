#pragma once
// The places where subsystems that come later plug into start-up, the frame and
// shutdown. Each is a small table of procedures whose defaults do nothing (and find
// nothing), so the program runs without them; tests put fakes in their place.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "fumorant2/project/display_facts.h"
#include "fumorant2/project/project_thumbnail.h"

namespace fumorant2 {

struct App;

// The main window's UI of one frame, drawn from what the program has; true when the
// project plays in it.
bool main_window_frame(App& app);

// The main window through SDL: the fingerprint of the displays, placing and maximizing.
uint32_t sdl_display_config(App& app);
void sdl_place_window(App& app, int32_t x, int32_t y, int32_t width, int32_t height);
void sdl_maximize_window(App& app);

// The crash reporter: its child process, its start in the parent, the exit message.
struct Crash_Reporter_Seam {
    void (*run_child)(App& app) = [](App&) {};
    bool (*start)(App& app) = [](App&) { return true; };  // false: the program ends with exit code 1
    void (*send_exit)(App& app) = [](App&) {};
};

// The splash screen around the creation of the GPU resources. Not showing one is what
// "--nosplash" asks for, and the default.
struct Splash_Screen_Seam {
    void (*start)(App& app) = [](App&) {};
    void (*stop)(App& app) = [](App&) {};
};

// True when a newer version is available; the default never finds one.
struct Update_Check_Seam {
    bool (*run)(App& app) = [](App&) { return false; };
};

struct Gpu_Check_Seam {
    bool (*close_if_invalid)(App& app) = [](App&) { return true; };  // false: exit code 1
    void (*init_monitor)(App& app) = [](App&) {};
    void (*read_monitor)(App& app) = [](App&) {};  // each frame, for the statistics overlay
};

struct Variation_Exporter_Seam {
    void (*init)(App& app) = [](App&) {};
    void (*fini)(App& app) = [](App&) {};
    void (*step)(App& app) = [](App&) {};
    bool (*running)(App& app) = [](App&) { return false; };
    int64_t (*count)(App& app) = [](App&) { return int64_t(0); };  // variations of the run
    void (*stop)(App& app) = [](App&) {};  // what cancelling its export does to the run
    // Starts a run from the configuration; true while its first export runs.
    bool (*start)(App& app) = [](App&) { return false; };
};

// The export run of `App::exports` and its progress window (export_frame.cpp).
bool export_run_active(App& app);
void export_progress_frame(App& app);

// The export pipeline as the frame sees it: the command-line export driver's step and
// state (0 none, 1 arguments not yet read, 2 waiting for the run, 3 running, 4 done),
// whether a run goes on, and its progress window.
struct Export_Seam {
    void (*commandline_step)(App& app) = [](App&) {};
    int (*commandline_state)(App& app) = [](App&) { return 0; };
    bool (*running)(App& app) = export_run_active;
    void (*progress_window)(App& app) = export_progress_frame;
};

struct Midi_Seam {
    void (*step)(App& app, int64_t port) = [](App&, int64_t) {};
    bool (*event_waiting)(App& app) = [](App&) { return false; };  // without taking it
};

struct Main_Window_Seam {
    uint32_t (*display_config)(App& app) = sdl_display_config;
    void (*place)(App& app, int32_t x, int32_t y, int32_t width, int32_t height) = sdl_place_window;
    void (*maximize)(App& app) = sdl_maximize_window;
};

// The viewport renderer's state at the render size, and the per-frame render.
void init_viewport_renderer(App& app, Display_Size render_size);
void fini_viewport_renderer(App& app);
void frame_render(App& app);
void init_overlay_state(App& app, Display_Size render_size);
void fini_overlay_state(App& app);

// GPU state made at the render size (the viewport's targets, the overlay's programs).
struct Render_State_Seam {
    void (*init)(App& app, Display_Size render_size) = [](App&, Display_Size) {};
    void (*fini)(App& app) = [](App&) {};
};

// RGBA bytes, rows top-down.
struct Thumbnail_Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> rgba;
};

// Makes the pixels the current project's thumbnail, in place of an automatic one.
void store_project_thumbnail(App& app, const Thumbnail_Pixels& pixels);

// The program's one thumbnail context (`App::thumbnail_ctx`) on the UI context; its
// per-frame update; its release, before the UI context goes.
void init_thumbnail_cache(App& app);
void fini_thumbnail_cache(App& app);
void step_thumbnail_cache(App& app);

// An image file read at once as a one-frame thumbnail; nullptr when it cannot be read.
std::unique_ptr<Project_Thumbnail> load_thumbnail_image_file(App& app, std::string_view path);

struct Thumbnail_Cache_Seam {
    void (*init)(App& app) = init_thumbnail_cache;
    void (*fini)(App& app) = fini_thumbnail_cache;
    void (*step)(App& app) = step_thumbnail_cache;  // each frame: finished reads become textures
    // Starts loading an image file as a thumbnail; nullptr when it cannot be started.
    std::unique_ptr<Project_Thumbnail> (*load_file)(App& app, std::string_view path) = load_thumbnail_image_file;
    void (*store)(App& app, const Thumbnail_Pixels& pixels) = store_project_thumbnail;
};

// The main window's UI: set up once after the window exists, drawn each frame from the
// frame update. The default only answers the commands "quit" and "force-quit".
struct Ui_Main_Seam {
    void (*init)(App& app) = [](App&) {};
    bool (*frame)(App& app) = main_window_frame;
};

// The per-frame work besides the UI: the render callback the main loop calls after each
// step.
struct Frame_Seam {
    void (*render)(App& app) = frame_render;
};

struct Seams {
    Crash_Reporter_Seam crash_reporter;
    Splash_Screen_Seam splash_screen;
    Update_Check_Seam update_check;
    Gpu_Check_Seam gpu_check;
    Variation_Exporter_Seam variation_exporter;
    Render_State_Seam viewport_render_state{init_viewport_renderer, fini_viewport_renderer};
    Render_State_Seam overlay_state{init_overlay_state, fini_overlay_state};
    Thumbnail_Cache_Seam thumbnail_cache;
    Ui_Main_Seam ui_main;
    Frame_Seam frame;
    Export_Seam exporter;
    Midi_Seam midi;
    Main_Window_Seam main_window;
};

}  // namespace fumorant2
