/*
 * Maps named shortcuts to camera moves and plays the transitions they start. Each frame,
 * camera_command_control tests focus first, then walks the commands table in order and runs only
 * the first command performed. Preset views and 15-degree steps start a transition stored in the
 * project's Camera_Transition, while zooms and pans edit the camera directly.
 * camera_transition_step reads that shared record every frame. It eases the angles and distance
 * with a smoothstep over CAMERA_TRANSITION_SECONDS and places the camera around the fixed target.
 * A snap is a transition that started in the past, so the next step finishes it.
 */
#include "fumorant2/ui/camera_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/ui/camera_actions.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/walks.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

namespace {

// A jump starts this far in the past, so the next step lands on the end values.
constexpr double JUMP_AGE_SECONDS = 0.6;

struct Angles {
    double pitch, yaw, roll;
};

// Start and end distance are equal, so a transition only turns the camera. The target is captured
// now, and each step orbits this point even if the camera moves in between.
void start_transition(Ui_Project* project, const nodes::Node_Camera& c, Angles end, double start_time) {
    Camera_Transition& t = project->camera_transition;
    // The project holds one transition, so starting one replaces any that is running.
    t.active = true;
    t.start_time = start_time;
    t.target = camera_target(c);
    t.start_distance = c.distance;
    t.start_pitch = c.pitch;
    t.start_yaw = c.yaw;
    t.start_roll = c.roll;
    t.end_distance = c.distance;
    t.end_pitch = end.pitch;
    t.end_yaw = end.yaw;
    t.end_roll = end.roll;
}

void pan(nodes::Node_Camera* c, const Vec3& axis, double sign) {
    // A step is 10% of the pivot distance, but never less than 0.001. Example: distance 20 moves 2
    // units per press, and distance 0.005 moves 0.001.
    const double step = std::max(c->distance * 0.1, 0.001) * sign;
    for (size_t i = 0; i < 3; ++i) c->exposed.position[i] += axis[i] * step;
}

// The first point-valued parameter of these names that the node has.
std::optional<Vec3> focus_point(graph::Node* node) {
    // The names are tried in this order. A name wins only if the node has it, it resolves, and its
    // storage is a Vec3; otherwise the next name is tried.
    for (std::string_view name :
         {"position", "ambient_position", "light_source_position", "light_position", "curr_xform.position"}) {
        const auto it = node->info->parameter_name_map.find(name);
        if (it == node->info->parameter_name_map.end()) continue;
        const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, it->second);
        if (!ref || ref->info->type == nullptr || ref->info->type->storage == nullptr) continue;
        // Type descriptors are compared by address, so only parameters whose storage is exactly
        // Vec3's type info qualify.
        if (&ref->info->type->storage() != &binser::type_info<Vec3>()) continue;
        return *static_cast<const Vec3*>(graph::parameter_value(*ref));
    }
    return std::nullopt;
}

void focus_on_active(Ui_Project* project, nodes::Node_Camera* c) {
    if (project->graph == nullptr) return;
    graph::Node* active = graph::find_node_by_id(project->graph, project->graph->active_node_id);
    if (active == nullptr) return;
    const std::optional<Vec3> point = focus_point(active);
    if (!point) return;
    // The camera turns toward the point from where it stands, with world z as up; its position
    // does not change.
    nodes::camera_look_in_direction(
        c, {(*point)[0] - c->position[0], (*point)[1] - c->position[1], (*point)[2] - c->position[2]}, {0, 0, 1});
    // The effective angles set by the look are copied back to the exposed ones, since
    // run_camera_update rebuilds the pose from those.
    c->exposed.pitch = c->pitch;
    c->exposed.yaw = c->yaw;
}

// Move animates to the end angles, Jump snaps to them, and Zoom and the pans use sign instead of
// end.
enum class Effect { Move, Jump, Zoom, Pan_Right, Pan_Up };

// The end angles of a move or jump from the current ones; for a zoom or pan, `sign`.
struct Command {
    std::string_view name;
    Effect effect;
    Angles (*end)(const nodes::Node_Camera& c);
    double sign;
};

// Order matters: camera_command_control runs only the first command performed in a frame.
constexpr Command commands[] = {
    {"camera-front", Effect::Move, [](const nodes::Node_Camera&) { return Angles{0, 180, 0}; }, 0},
    {"camera-right", Effect::Move, [](const nodes::Node_Camera&) { return Angles{0, 90, 0}; }, 0},
    {"camera-top", Effect::Move, [](const nodes::Node_Camera&) { return Angles{-90, 0, 0}; }, 0},
    {"camera-roll-right", Effect::Move,
     [](const nodes::Node_Camera& c) {
         // Yaw turns by 180 to the opposite side. Only beyond ±75 degrees of pitch is pitch also
         // shifted by 180, so pitch -90 with yaw 0 becomes pitch 90 with yaw 180.
         return Angles{std::abs(c.pitch) > 75 ? c.pitch + 180 : c.pitch, c.yaw + 180, c.roll};
     },
     0},
    {"camera-orbit-left", Effect::Jump,
     [](const nodes::Node_Camera& c) { return Angles{c.pitch, c.yaw - 15, c.roll}; }, 0},
    {"camera-orbit-right", Effect::Jump,
     [](const nodes::Node_Camera& c) { return Angles{c.pitch, c.yaw + 15, c.roll}; }, 0},
    {"camera-orbit-up", Effect::Jump,
     [](const nodes::Node_Camera& c) { return Angles{c.pitch - 15, c.yaw, c.roll}; }, 0},
    {"camera-orbit-down", Effect::Jump,
     [](const nodes::Node_Camera& c) { return Angles{c.pitch + 15, c.yaw, c.roll}; }, 0},
    {"camera-zoom-in", Effect::Zoom, nullptr, 1},
    {"camera-zoom-out", Effect::Zoom, nullptr, -1},
    {"camera-roll-ccw", Effect::Jump,
     [](const nodes::Node_Camera& c) { return Angles{c.pitch, c.yaw, c.roll - 15}; }, 0},
    {"camera-roll-cw", Effect::Jump,
     [](const nodes::Node_Camera& c) { return Angles{c.pitch, c.yaw, c.roll + 15}; }, 0},
    {"camera-pan-left", Effect::Pan_Right, nullptr, -1},
    {"camera-pan-right", Effect::Pan_Right, nullptr, 1},
    {"camera-pan-up", Effect::Pan_Up, nullptr, 1},
    {"camera-pan-down", Effect::Pan_Up, nullptr, -1},
};

void run(tessel::Context* ctx, Ui_Project* project, nodes::Node_Camera* c, const Command& command) {
    switch (command.effect) {
        case Effect::Move: {
            const Angles end = command.end(*c);
            // A delay of 0 starts the animation on the current frame.
            animate_camera_to_angles(ctx, project, *c, end.pitch, end.yaw, end.roll, 0);
            break;
        }
        case Effect::Jump: {
            const Angles end = command.end(*c);
            snap_camera_to_angles(ctx, project, *c, end.pitch, end.yaw, end.roll);
            break;
        }
        // One press is one zoom step: +1 moves in and -1 moves out.
        case Effect::Zoom: camera_zoom_steps(c, command.sign); break;
        case Effect::Pan_Right: pan(c, c->right, command.sign); break;
        case Effect::Pan_Up: pan(c, c->up, command.sign); break;
    }
}

}  // namespace

void snap_camera_to_angles(tessel::Context* ctx, Ui_Project* project, const nodes::Node_Camera& camera, double pitch,
                           double yaw, double roll) {
    // The start is set 0.6 s in the past. At any later step a = (elapsed + 0.6) / 0.3 is at least
    // 2, which clamps to 1, so the transition lands on the end angles and ends.
    start_transition(project, camera, {pitch, yaw, roll}, ctx->current_time - JUMP_AGE_SECONDS);
}

void animate_camera_to_angles(tessel::Context* ctx, Ui_Project* project, const nodes::Node_Camera& camera,
                              double pitch, double yaw, double roll, double delay) {
    // A positive delay puts the start in the future. Until then a is negative and clamps to 0, so
    // each step holds the camera at the start angles.
    start_transition(project, camera, {pitch, yaw, roll}, ctx->current_time + delay);
}

bool camera_controlled(const nodes::Node_Camera& camera) {
    graph::Input_Pin* control = graph::find_input_pin_by_label(&camera, "Control");
    // The camera counts as controlled only when it has a "Control" pin and something is linked to
    // it.
    return control != nullptr && nodes::first_linked_pin(control) != nullptr;
}

void camera_command_control(tessel::Context* ctx, Ui_Project* project, nodes::Node_Camera* camera) {
    // A null, locked or controlled camera ignores every command, focus included.
    if (camera == nullptr || camera->locked || camera_controlled(*camera)) return;
    if (tessel::shortcut_performed(ctx, "focus-camera-on-active")) {
        focus_on_active(project, camera);
        return;
    }
    for (const Command& command : commands) {
        if (!tessel::shortcut_performed(ctx, command.name)) continue;
        run(ctx, project, camera, command);
        return;
    }
}

void camera_transition_step(tessel::Context* ctx, Ui_Project* project, nodes::Node_Camera* camera) {
    Camera_Transition& t = project->camera_transition;
    if (camera == nullptr || !t.active) return;
    // a is the elapsed fraction, and f eases it. Example: 0.15 s into 0.3 s gives a = 0.5 and f =
    // 0.5; a = 0.25 gives f = 0.15625.
    double a = (ctx->current_time - t.start_time) / CAMERA_TRANSITION_SECONDS;
    // The transition is cleared on the frame that a reaches 1, and that frame still applies the
    // end values.
    if (a >= 1) t.active = false;
    a = std::clamp(a, 0.0, 1.0);
    const double f = a * a * (3 - 2 * a);
    camera->distance = t.start_distance + (t.end_distance - t.start_distance) * f;
    camera->exposed.pitch = lerp_angle(t.start_pitch, t.end_pitch, f);
    camera->exposed.yaw = lerp_angle(t.start_yaw, t.end_yaw, f);
    camera->exposed.roll = lerp_angle(t.start_roll, t.end_roll, f);
    // The update runs before the position is set, so forward already points along the eased
    // angles.
    run_camera_update(camera);
    // The camera is placed distance behind the saved target along its new forward.
    for (size_t i = 0; i < 3; ++i) camera->exposed.position[i] = t.target[i] - camera->forward[i] * camera->distance;
}

}  // namespace fumorant2
