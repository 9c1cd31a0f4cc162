#pragma once
// The places where subsystems that come later plug into start-up, the frame and
// shutdown. Each is a small table of procedures whose defaults do nothing (and find
// nothing), so the program runs without them; tests put fakes in their place.

#include <cstdint>
#include <span>

#include "fumorant2/project/display_facts.h"

namespace fumorant2 {

struct App;

// The main window's UI of one frame, drawn from what the program has.
void main_window_frame(App& app);

// The crash reporter: its child process, its start in the parent, the exit message.
struct Crash_Reporter_Seam {
    void (*run_child)(App& app) = [](App&) {};
    bool (*start)(App& app) = [](App&) { return true; };  // false: the program ends at once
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
};

struct Variation_Exporter_Seam {
    void (*init)(App& app) = [](App&) {};
    void (*fini)(App& app) = [](App&) {};
};

// The viewport renderer's state at the render size, and the per-frame render.
void init_viewport_renderer(App& app, Display_Size render_size);
void fini_viewport_renderer(App& app);
void frame_render(App& app);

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

struct Thumbnail_Cache_Seam {
    void (*init)(App& app) = [](App&) {};
    void (*fini)(App& app) = [](App&) {};
    void (*store)(App& app, const Thumbnail_Pixels& pixels) = store_project_thumbnail;
};

// The main window's UI: set up once after the window exists, drawn each frame from the
// frame update. The default only answers the commands "quit" and "force-quit".
struct Ui_Main_Seam {
    void (*init)(App& app) = [](App&) {};
    void (*frame)(App& app) = main_window_frame;
};

// The per-frame work besides the UI: the render callback the main loop calls after each
// step, and whether the frame step must stay awake.
struct Frame_Seam {
    void (*render)(App& app) = frame_render;
    bool (*keep_awake)(App& app) = [](App&) { return false; };
};

struct Seams {
    Crash_Reporter_Seam crash_reporter;
    Splash_Screen_Seam splash_screen;
    Update_Check_Seam update_check;
    Gpu_Check_Seam gpu_check;
    Variation_Exporter_Seam variation_exporter;
    Render_State_Seam viewport_render_state{init_viewport_renderer, fini_viewport_renderer};
    Render_State_Seam overlay_state;
    Thumbnail_Cache_Seam thumbnail_cache;
    Ui_Main_Seam ui_main;
    Frame_Seam frame;
};

}  // namespace fumorant2
