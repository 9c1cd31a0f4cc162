#include "fumorant2/overlay/gizmo_placement.h"

#include <epoxy/gl.h>

namespace overlay {

Mat4 manipdot_pvm(const Context& overlay, const Vec3& point, double width, double height, bool big) {
    const auto clip = transform_point(overlay.view_projection, point);
    const double x = clip[0] / clip[3], y = clip[1] / clip[3];
    const double s = big ? 77.777 : 35;
    return {s / width, 0, 0, 0, 0, s / height, 0, 0, 0, 0, 1, 0, x, y, 1, 1};
}

void draw_manipdot(Context& overlay, const Vec3& point, double width, double height, bool big) {
    glDisable(GL_DEPTH_TEST);
    const Mat4 m = manipdot_pvm(overlay, point, width, height, big);
    std::array<float, 16> pvm{};
    for (size_t i = 0; i < 16; ++i) pvm[i] = float(m[i]);
    shader::Render_Program& program = *overlay.program_manipdot;
    shader::set_uniform_mat44_matrix(program, "PVM", pvm);
    shader::set_uniform_i32x1(program, "mode", big ? 3 : 0);
    shader::set_uniform_f32x4(program, "color", {1, 1, 1, 1});
}

}  // namespace overlay
