/*
 * Applies viewport input to a camera node by editing its exposed pitch, yaw and position, and its
 * pivot distance. Where angles change, it runs the node's update so that forward, right and up
 * follow. Orbit and perspective zoom keep the pivot fixed: they take the target from the current
 * pose first, then place the camera back along forward at the pivot distance. Pan, first-person
 * and fly translate the position along camera or world axes. Every move returns false, or does
 * nothing, for a locked camera.
 */
#include "fumorant2/ui/camera_actions.h"

#include <algorithm>
#include <cmath>

#include "tessel/shortcuts.h"

namespace fumorant2 {

namespace {

Vec3 add_scaled(Vec3 a, Vec3 b, double s) { return {a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s}; }

// Yields 1 or 0, so subtracting two opposed commands gives -1, 0 or +1 for each axis.
double performed(tessel::Context* ctx, std::string_view command) {
    return tessel::shortcut_performed(ctx, command) ? 1.0 : 0.0;
}

// Angles fall as the delta grows: with sensitivity 0.4 and delta {10, 5}, yaw drops by 4 and pitch
// by 2.
void turn(nodes::Node_Camera* c, double sensitivity, std::array<double, 2> delta) {
    c->exposed.pitch -= delta[1] * sensitivity;
    c->exposed.yaw -= delta[0] * sensitivity;
    // The update runs at once so that callers reading forward, right or up after a turn see the
    // new directions.
    run_camera_update(c);
}

}  // namespace

void run_camera_update(nodes::Node_Camera* camera) {
    // A camera with no info or no update function keeps its old vectors.
    if (camera->info != nullptr && camera->info->vtable.update != nullptr) camera->info->vtable.update(camera);
}

Vec3 camera_target(const nodes::Node_Camera& camera) {
    return add_scaled(camera.position, camera.forward, camera.distance);
}

double lerp_angle(double u, double w, double f) {
    // When the angles are 180 or more apart, the larger one is moved into [-360, 0) so the plain
    // linear mix goes the short way round. Example: u = 10, w = 350 makes w = -10, and f = 0.5
    // gives 0. At f = 1 the result is the shifted angle -10, not 350.
    if (std::abs(u - w) >= 180) {
        double& larger = u > w ? u : w;
        if (larger < 0) larger += 360 * std::ceil(-larger / 360);
        larger = std::fmod(larger, 360) - 360;
    }
    return w * f + (1 - f) * u;
}

bool camera_orbit(nodes::Node_Camera* camera, double sensitivity, std::array<double, 2> delta) {
    if (camera->locked) return false;
    // The target is taken before turning: turn changes forward, and a target taken afterwards
    // would be a different point.
    const Vec3 target = camera_target(*camera);
    turn(camera, sensitivity, delta);
    // This uses the updated forward, so the camera ends up distance behind the same target on its
    // new line of sight.
    camera->exposed.position = add_scaled(target, camera->forward, -camera->distance);
    return true;
}

void hold_pointer_at_press(tessel::Io* io) {
    if (io->use_mouse_compatibility_mode) return;
    io->mouse_cursor = tessel::Mouse_Cursor::None;
    // mouse_pos is overwritten only when the platform callback exists and reports success.
    if (io->set_mouse_pos != nullptr && io->set_mouse_pos(io->udata, io->mouse_pressed_pos))
        io->mouse_pos = io->mouse_pressed_pos;
}

bool camera_pan(nodes::Node_Camera* camera, double speed, std::array<double, 2> delta) {
    if (camera->locked) return false;
    Vec3& p = camera->exposed.position;
    // Screen y moves along up, and screen x moves against right. Example: speed 0.01 and delta
    // {100, 0} move the position 1 unit along -right.
    p = add_scaled(p, camera->up, speed * delta[1]);
    p = add_scaled(p, camera->right, -speed * delta[0]);
    return true;
}

bool camera_first_person(tessel::Context* ctx, nodes::Node_Camera* camera, double sensitivity, double speed,
                         std::array<double, 2> delta) {
    if (camera->locked) return false;
    turn(camera, sensitivity, delta);
    // locked is checked again after the update that turn ran. If it is set now, the turn is kept,
    // no translation is applied, and the call still returns true.
    if (camera->locked) return true;
    const double forward = performed(ctx, "camera_move_forward") - performed(ctx, "camera_move_backward");
    const double right = performed(ctx, "camera_move_right") - performed(ctx, "camera_move_left");
    const double up = performed(ctx, "camera_move_up") - performed(ctx, "camera_move_down");
    Vec3& p = camera->exposed.position;
    p = add_scaled(p, camera->forward, speed * forward);
    p = add_scaled(p, camera->right, speed * right);
    p = add_scaled(p, camera->up, speed * up);
    return true;
}

bool camera_fly(nodes::Node_Camera* camera, double speed, Vec3 direction) {
    if (camera->locked) return false;
    Vec3& p = camera->exposed.position;
    // direction[1] moves along forward and direction[0] along right; direction[2] uses world z,
    // not the camera's up.
    p = add_scaled(p, camera->forward, speed * direction[1]);
    p = add_scaled(p, camera->right, speed * direction[0]);
    p = add_scaled(p, {0, 0, 1}, speed * direction[2]);
    return true;
}

void camera_zoom_steps(nodes::Node_Camera* camera, double steps) {
    // Zero steps leaves the pose untouched.
    if (camera->locked || steps == 0) return;
    if (camera->projection == fumorant_simulator::Camera_Projection::Orthographic) {
        // A width of zero or less would collapse the projection.
        camera->exposed.orthographic_width =
            std::max(camera->exposed.orthographic_width - 3 * steps, CAMERA_MIN_ORTHOGRAPHIC_WIDTH);
        return;
    }
    const Vec3 target = camera_target(*camera);
    // Each step scales the distance by 0.95: 10 becomes 9.5 for one step and about 10.53 for -1.
    // The result is clamped to [0.001, 10000], and the camera slides along forward toward the
    // pivot taken above.
    camera->distance = std::clamp(camera->distance * std::pow(0.95, steps), CAMERA_MIN_DISTANCE, CAMERA_MAX_DISTANCE);
    camera->exposed.position = add_scaled(target, camera->forward, -camera->distance);
}

}  // namespace fumorant2
