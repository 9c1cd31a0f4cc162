#pragma once
// The render callback the main loop runs after each platform step: the simulation's and
// the viewport's whole road through one frame. Model upload, graph check, setup, setup
// hash, simulation step, export update, looping swap back, overlay passes, vector grid,
// viewport texture and automatic thumbnail, then the frame-rate limit. A graph with
// errors, or a suspended simulation, skips everything but the limit.
//
// The setup hash makes a static scene cheap: after a change the simulator renders the
// frame of the change and the next one, and from the third identical frame on it steps
// in No_Render, so the viewport keeps its last image. Such a frame draws the overlays and
// the viewport texture again only when what they show besides the simulator's image (the
// tab, the viewport's place and size, the debug viewer's settings) has changed: a paused,
// unchanged view runs no GPU pass at all.

#include <cstdint>
#include <memory>
#include <optional>

#include "fumorant2/app/frame_limiter.h"
#include "fumorant2/project/project.h"
#include "fumorant2/renderer/overlay_passes.h"
#include "fumorant2/setup/model_upload.h"
#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/simulator/types_enums.h"

namespace fumorant2 {

struct App;

// The simulator-facing steps of the frame; tests put fakes in their place.
struct Frame_Render_Procs {
    void (*model_upload)(App& app, double time);
    bool (*graph_has_errors)(App& app);
    // The setup of the frame's records, with the yields around the transform history.
    void (*setup)(App& app, fumorant_simulator::Draw_Mode mode, double time);
    void (*step)(App& app, fumorant_simulator::Draw_Mode mode, double time);
    // Running exports read back what they need; the export code fills these.
    bool (*export_running)(App& app);
    void (*export_update)(App& app);
    void (*looping_swap_back)(App& app);
    // Overlay passes, vector grid, viewport texture and automatic thumbnail; without
    // `redraw`, only the vector grid's bookkeeping, which the next setup hash reads.
    void (*render_viewport)(App& app, bool redraw);
};

// The real steps.
extern const Frame_Render_Procs simulator_frame_procs;

struct Frame_Render_State {
    Frame_Render_Procs procs = simulator_frame_procs;
    Limiter_Clock clock = monotonic_clock;
    Frame_Limiter limiter;
    Setup_State setup;
    Node_Assets node_assets;
    std::unique_ptr<renderer::Renderer_State> renderer;  // made with the render state
    // The overlay code's drawing; none until it exists.
    const renderer::Overlay_Drawing* overlay = nullptr;
    // The view the viewport texture was last drawn for (viewport_view_key); none before
    // the first drawing.
    std::optional<uint64_t> drawn_view;
    // The last drawing showed a force-field preview's grid as it was filled for an earlier
    // view (the grid is filled after the overlay is drawn): the next frame draws again.
    bool grid_behind = false;
    // The last frame's step drew a new image: the view is still changing (a change, a
    // refinement, a transition), so the program keeps drawing frames until it settles.
    bool rendering = false;
};

// The setup's mode for the project's viewport tab; a running export renders nothing
// in the viewport.
fumorant_simulator::Draw_Mode setup_draw_mode(Viewport_Tab tab, bool export_running);

// Everything the viewport texture shows besides the simulator's image: the tab, the
// viewport's rectangle, the texture's size, the overlay drawing and, on the Debug tab, the
// volume viewer's settings and hovered texel.
uint64_t viewport_view_key(const App& app);

// frame_render, init_viewport_renderer and fini_viewport_renderer are the seams' defaults
// (seams.h).

}  // namespace fumorant2
