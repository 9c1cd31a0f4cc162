/*
 * Renders one preview image. It picks the viewer program by type, uploads the ten parameters as p0
 * to p9 along with the time and the target's width and height, binds the curve chain as texture 0
 * when one is given and the target's offset 0 as image 0, and dispatches over width x height x 1.
 */
#include "fumorant2/simulator/noise_preview.h"

#include "fumorant2/simulator/dispatch.h"

namespace fumorant_simulator {

void render_noise_preview(Context& ctx, Noise_Preview_Type type, float time_in_seconds,
                          const std::array<float, 10>& params, const Texture_Swap_Chain* curves,
                          const Texture_Swap_Chain& target) {
    // Every type other than the two noise kinds gets the force viewer.
    Program_Type p = type == Noise_Preview_Type::Noise          ? Program_Type::Noise_Viewer
                     : type == Noise_Preview_Type::Curved_Noise ? Program_Type::Noise_Viewer2
                                                                : Program_Type::Noise_Force_Viewer;
    static constexpr const char* names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    for (size_t i = 0; i < params.size(); ++i) set_uniform_f32(ctx, p, names[i], params[i]);
    set_uniform_f32(ctx, p, "time_in_seconds", time_in_seconds);
    set_uniform_i32(ctx, p, "width", int32_t(target.size[0]));
    set_uniform_i32(ctx, p, "height", int32_t(target.size[1]));
    if (curves != nullptr) texture_chain_bind_texture(*curves, 0, 0);
    texture_chain_bind_image(target, 0, 0);
    execute_compute(ctx, p, {target.size[0], target.size[1], 1}, true);
}

}  // namespace fumorant_simulator
