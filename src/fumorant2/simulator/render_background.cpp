/*
 * Draws the backdrop a capture needs into `target` at offset `write`, using the skybox and ground
 * ray-marches, picked by capture type and by the shading context's has_skybox and has_ground
 * flags.
 */
#include "fumorant2/simulator/render_background.h"

#include <filesystem>

#include "fumorant2/simulator/ground.h"
#include "fumorant2/simulator/skybox.h"

namespace fumorant_simulator {

bool backplate_present(const Simulation_Context& sim) {
    std::error_code error;
    // With the error_code overload, a filesystem error yields false instead of throwing.
    return sim.backplate.active && !sim.backplate.filename.empty() &&
           std::filesystem::exists(sim.backplate.filename, error);
}

void do_render_background(Context& ctx, Capture_Type type, Texture_Swap_Chain& target, int64_t write) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Shading_Context& sh = ctx.shading_ctx;
    if (sim.debug_data.show_masking || backplate_present(sim)) return;
    const Capture_Data& capture = sim.capture_data;
    switch (type) {
    case Capture_Type::Render_Viewport:
        if (sh.has_skybox) do_raymarch_skybox(ctx, target, write, false);
        // The ground reads and writes the same offset, so the sky drawn just before is kept
        // beneath it.
        if (sh.has_ground) do_raymarch_ground(ctx, target, write, write, false, Ground_Mode::Lit);
        break;
    case Capture_Type::Shapes_Scattering:
    case Capture_Type::Shapes_Emissive_Scattering:
        if (sh.has_ground)
            do_raymarch_ground(ctx, target, write, write, false,
                               capture.ground_receives_scattering ? Ground_Mode::Scattering : Ground_Mode::Transparent);
        break;
    case Capture_Type::Shapes_Shadow_RGB:
        if (sh.has_ground)
            do_raymarch_ground(ctx, target, write, write, false,
                               capture.ground_receives_shadows ? Ground_Mode::White : Ground_Mode::Transparent);
        break;
    // Other capture types get no backdrop.
    default:
        break;
    }
}

}  // namespace fumorant_simulator
