// A dropdown of the program's node type names, "Camera" at first: "selected=" and the
// chosen name. Window coordinates: the button 300 wide from x 20, at y 20, 22 high; its
// popup opens below it.

#include <string>
#include <string_view>

#include "gallery_page.h"
#include "tessel/dropdown.h"
#include "tessel/layout.h"
#include "tessel/options.h"

namespace widget_gallery {
namespace {

constexpr std::string_view NODE_TYPE_NAMES[] = {
    "Simulation", "Scene", "Shading", "Volume Processing", "Emitter: Volume", "Emitter: Particles",
    "Shape: Primitive", "Shape: Noise", "Shape: Burst", "Shape: Particles", "Shape: Blend", "Shape: Modifier",
    "Shape: Transform", "Collider", "Force: Point", "Force: Line", "Force: Noise", "Force: Toroidal",
    "Force: Vector Field", "Force: Vorticles", "Light: Point", "Light: Directional", "Light: Ambient",
    "Light: Spot", "Skybox", "Ground", "Camera", "Camera: Look At", "Import", "Render", "Export: VDB",
    "Export: Particles", "Mod: ADSR", "Mod: Combine", "Mod: Constant", "Mod: Cycle", "Mod: Math", "Mod: MIDI",
    "Mod: Oscillator", "Mod: Time Shift", "Color: Constant", "Color: Gradient", "Color Selector",
};

struct Dropdown_Page {
    int64_t selected = 26;  // "Camera"
};

std::string dropdown_frame(tessel::Context* ctx, Dropdown_Page& page) {
    const tessel::Unit width[] = {tessel::Unit::px(300)};
    tessel::layout_row(ctx, width, {}, true);
    tessel::dropdown(ctx, "##node_types", &page.selected, NODE_TYPE_NAMES, tessel::Unit::px(0), tessel::Hand_Cursor);
    return "selected=" + std::string(NODE_TYPE_NAMES[page.selected]);
}

}  // namespace

extern const Gallery_Page dropdown_page = make_page<Dropdown_Page, dropdown_frame>("dropdown");

}  // namespace widget_gallery
