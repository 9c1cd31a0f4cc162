#pragma once
// The end of the per-frame render: the four overlay passes, the vector grid, and the
// viewport texture that the viewport panels show in the next UI frame (the simulator's
// image with the overlays over it, or on the Debug tab a slice of a volume texture),
// with the automatic project thumbnail.

namespace fumorant2 {

struct App;

// Without `redraw` (nothing new to show) only the vector grid follows its source node, as
// the next setup hash reads it.
void render_viewport_frame(App& app, bool redraw);

// The Scene, Render and Export tabs: Render_Final with the accumulated overlay.
void render_viewport_textures(App& app);

// The Debug tab: one slice of the viewer's texture, and the value of the hovered texel.
void render_volume_viewer_textures(App& app);

}  // namespace fumorant2
