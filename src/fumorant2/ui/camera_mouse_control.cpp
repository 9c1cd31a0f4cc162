/*
 * Steers a view's camera from one frame of mouse, wheel and held-key input under the user's
 * control scheme, and lists that scheme's status-bar hints. camera_mouse_control stops early for a
 * null, controlled or locked camera. Otherwise it adds the hints that match the buttons and
 * modifiers now down, packs the signed mouse delta, wheel and speed into a Steer, and hands it to
 * the steer function of the chosen scheme. The Steer methods call the camera commands and record
 * any drag zoom and whether the camera moved. Afterwards the zoom is applied, and a move pins the
 * pointer and stops the project's camera transition.
 */
#include "fumorant2/ui/camera_mouse_control.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "fumorant2/ui/camera_actions.h"
#include "fumorant2/ui/camera_commands.h"
#include "tessel/status_bar/status_bar.h"

namespace fumorant2 {

using tessel::Key;
using tessel::Modifier_Key;
using tessel::Mouse_Button;

namespace {

// Any ignores modifiers; None_Held shows the hint only with no modifier down; None_Or_This shows
// it with none down or with the hint's own modifier down.
enum class Modifier_Rule { Any, None_Held, None_Or_This };

struct Hint {
    Camera_Control_Kind kind;
    std::string_view input, action;
    std::optional<Mouse_Button> button;  // shown while no button or this one is down
    Modifier_Rule modifier_rule = Modifier_Rule::Any;
    Modifier_Key modifier = Modifier_Key::Ctrl;
    // Hides the plain-click hints of the Default scheme while Ctrl is down, so the Ctrl+Left Click
    // zoom hint is left in their place.
    bool hidden_with_ctrl = false;
};

// One-letter aliases keep each table row on a line.
constexpr Camera_Control_Kind D = Camera_Control_Kind::Default, B = Camera_Control_Kind::Blender,
                              I = Camera_Control_Kind::Industry_Compatible;

// Hints of the active scheme go to the status bar in this order, filtered by hint_shown.
const Hint hints[] = {
    {D, "Left Click", "Camera Rotate", Mouse_Button::Left, Modifier_Rule::Any, Modifier_Key::Ctrl, true},
    {D, "Middle Click", "Camera Pan", Mouse_Button::Middle, Modifier_Rule::Any, Modifier_Key::Ctrl, true},
    {D, "Right Click", "Camera Rotate First Person", Mouse_Button::Right, Modifier_Rule::Any, Modifier_Key::Ctrl, true},
    {D, "Right Click+W/A/S/D", "Camera Pan in X-Y plane", Mouse_Button::Right, Modifier_Rule::Any, Modifier_Key::Ctrl,
     true},
    {D, "Right Click+Q/E", "Camera Pan in Z plane", Mouse_Button::Right, Modifier_Rule::Any, Modifier_Key::Ctrl, true},
    {D, "Ctrl+Left Click", "Camera Zoom", std::nullopt},
    {B, "Middle Click", "Camera Rotate", std::nullopt, Modifier_Rule::None_Held},
    {B, "Ctrl+Middle Click", "Camera Zoom", std::nullopt, Modifier_Rule::None_Or_This, Modifier_Key::Ctrl},
    {B, "Shift+Middle Click", "Camera Pan", std::nullopt, Modifier_Rule::None_Or_This, Modifier_Key::Shift},
    {I, "Alt+Left Click", "Camera Rotate", Mouse_Button::Left},
    {I, "Alt+Middle Click", "Camera Pan", Mouse_Button::Middle},
    {I, "Alt+Right Click", "Camera Zoom", Mouse_Button::Right},
};

// With no button down every hint passes the button test. With Right down, the Default "Left Click"
// hint fails it, because a button is down and it isn't the hint's own. With Ctrl and Shift both
// down, both Blender None_Or_This hints pass.
bool hint_shown(const Hint& hint, const tessel::Io& io) {
    if (hint.hidden_with_ctrl && io.modifiers.has(Modifier_Key::Ctrl)) return false;
    if (hint.button && !io.mouse_down.empty() && !io.mouse_down.has(*hint.button)) return false;
    switch (hint.modifier_rule) {
        case Modifier_Rule::Any: return true;
        case Modifier_Rule::None_Held: return io.modifiers.empty();
        case Modifier_Rule::None_Or_This: return io.modifiers.empty() || io.modifiers.has(hint.modifier);
    }
    // Reached only for a value outside the enum.
    return true;
}

// Returns 1 or 0 so that two opposite keys subtract into one axis value.
double held(const tessel::Io& io, Key key) { return io.key_down.has(key) ? 1.0 : 0.0; }

// What one frame's input asks of the camera.
struct Steer {
    // Steer keeps the pointers and the settings reference only for the length of one
    // camera_mouse_control call.
    tessel::Context* ctx;
    nodes::Node_Camera* camera;
    const Camera_Settings& settings;
    // Copied from ui->manipulator_engaged. While it is set, orbit and pan do nothing, and
    // steer_default skips first-person steering.
    bool gizmo_engaged;
    std::array<double, 2> delta;  // mouse, after the inversion
    double wheel;
    double speed;
    // Drag-zoom steps for this frame; 0 means none was asked for.
    double zoom = 0;
    bool moved = false;

    // Only turning takes the Y inversion; pan uses delta unchanged.
    std::array<double, 2> turn_delta() const {
        return {delta[0], settings.orbit_invert_y ? -delta[1] : delta[1]};
    }
    void orbit() {
        if (!gizmo_engaged) moved |= camera_orbit(camera, settings.orbit_sensitivity_degrees, turn_delta());
    }
    void pan() {
        if (!gizmo_engaged) moved |= camera_pan(camera, speed, delta);
    }
    // Does nothing when the wheel turned this frame, so the wheel wins. Example: Horizontal with
    // delta x 40 gives zoom 2; vertical with delta y -40 (up) also gives 2. moved is set even for
    // a zero delta.
    void drag_zoom() {
        if (wheel != 0) return;
        zoom = settings.zoom_axis == Camera_Zoom_Axis::Horizontal ? delta[0] / 20 : -delta[1] / 20;
        moved = true;
    }
    // Does not check gizmo_engaged itself. The key vector is D-A, W-S, E-Q, normalised so
    // diagonals are not faster: W+D gives (0.707, 0.707, 0).
    void first_person_and_fly() {
        moved |= camera_first_person(ctx, camera, settings.orbit_sensitivity_degrees, speed, turn_delta());
        const tessel::Io& io = ctx->io;
        Vec3 d = {held(io, Key::D) - held(io, Key::A), held(io, Key::W) - held(io, Key::S),
                  held(io, Key::E) - held(io, Key::Q)};
        const double length = std::sqrt(dot3(d, d));
        if (length == 0) return;
        for (double& x : d) x /= length;
        moved |= camera_fly(camera, speed * settings.pan_sensitivity, d);
    }
};

// Buttons are tried in the order Left, Middle, Right, so only one action runs per frame.
void steer_default(Steer* s, const tessel::Io& io) {
    if (io.mouse_down.has(Mouse_Button::Left)) {
        if (io.modifiers.has(Modifier_Key::Ctrl)) s->drag_zoom();
        else s->orbit();
    } else if (io.mouse_down.has(Mouse_Button::Middle)) {
        s->pan();
    } else if (io.mouse_down.has(Mouse_Button::Right) && !s->gizmo_engaged) {
        s->first_person_and_fly();
    }
}

// Acts only on Middle without Alt; Ctrl takes precedence over Shift.
void steer_blender(Steer* s, const tessel::Io& io) {
    if (io.modifiers.has(Modifier_Key::Alt) || !io.mouse_down.has(Mouse_Button::Middle)) return;
    if (io.modifiers.has(Modifier_Key::Ctrl)) s->drag_zoom();
    else if (io.modifiers.has(Modifier_Key::Shift)) s->pan();
    else s->orbit();
}

// Needs Alt. Clearing gizmo_engaged lets orbit and pan run here even while the gizmo is engaged.
void steer_industry(Steer* s, const tessel::Io& io) {
    if (!io.modifiers.has(Modifier_Key::Alt)) return;
    // The gizmo is not consulted in this scheme.
    s->gizmo_engaged = false;
    // While active_alt_press is set, Middle orbits as Left does instead of panning.
    const bool middle_as_left = io.active_alt_press && io.mouse_down.has(Mouse_Button::Middle);
    if (io.mouse_down.has(Mouse_Button::Left) || middle_as_left) s->orbit();
    else if (io.mouse_down.has(Mouse_Button::Middle)) s->pan();
    else if (io.mouse_down.has(Mouse_Button::Right)) s->drag_zoom();
}

}  // namespace

void camera_mouse_control(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, uint64_t view_id) {
    if (camera == nullptr) return;
    // Controlled and locked cameras stop here with a status item and show no hints.
    if (camera_controlled(*camera)) {
        status_bar::add_item(&ui->status_items, "Camera Control is Overridded", "");
        return;
    }
    if (camera->locked) {
        status_bar::add_item(&ui->status_items, "Camera is Locked", "");
        return;
    }
    const Camera_Settings& settings = ui->settings->camera;
    const tessel::Io& io = ctx->io;
    for (const Hint& hint : hints)
        if (hint.kind == settings.control_kind && hint_shown(hint, io))
            status_bar::add_item(&ui->status_items, hint.input, hint.action);

    const bool shift = io.modifiers.has(Modifier_Key::Shift);
    // Shift slows movement only in the Default scheme: 0.02 instead of 0.1.
    const double speed = settings.control_kind == Camera_Control_Kind::Default && shift ? 0.02 : 0.1;
    nodes::camera_update_axes(camera);

    const double mouse_sign = settings.zoom_invert_direction_mouse ? -1 : 1;
    const double wheel_sign = settings.zoom_invert_direction_wheel ? -1 : 1;
    // Shift reads horizontal scroll instead of vertical. One scroll unit gives 0.05 zoom steps
    // before the sign.
    const double wheel = wheel_sign * 0.05 * double(shift ? io.scroll_delta[0] : io.scroll_delta[1]);
    // zoom and moved start at their defaults of 0 and false.
    Steer s{ctx, camera, settings, ui->manipulator_engaged,
            {mouse_sign * double(io.mouse_delta[0]), mouse_sign * double(io.mouse_delta[1])}, wheel, speed};
    switch (settings.control_kind) {
        case Camera_Control_Kind::Default: steer_default(&s, io); break;
        case Camera_Control_Kind::Blender: steer_blender(&s, io); break;
        case Camera_Control_Kind::Industry_Compatible: steer_industry(&s, io); break;
    }
    // drag_zoom runs only when the wheel is 0, so at most one of the two is non-zero.
    const double zoom = s.zoom != 0 ? s.zoom : wheel;
    if (zoom != 0) camera_zoom_steps(camera, zoom);
    if (s.moved) {
        // The pointer is held only while this view owns the active control.
        if (ctx->active_id == view_id) hold_pointer_at_press(&ctx->io);
        // Any input-driven move stops the project's camera transition, so input overrides it.
        if (ui->project != nullptr) ui->project->camera_transition.active = false;
    }
    // Written every frame, so it is false again on the first frame without movement.
    camera->moved_by_input = s.moved;
}

}  // namespace fumorant2
