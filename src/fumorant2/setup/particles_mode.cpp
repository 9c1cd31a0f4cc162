/*
 * Turns which of the volume, particle and simulation links are present into the particle record
 * for the frame. rendering_mode picks the main rendering mode. particles_data_for sets neutral
 * trail defaults, then overwrites them from the Simulation node's percentages and indices, but
 * only when particles are connected.
 */
#include "fumorant2/setup/particles_mode.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Main_Rendering_Mode;

// Trail group sizes, indexed by the Simulation node's trail size; index 3 gives 16.
constexpr int64_t trail_group_sizes[] = {1, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

// Drawing emitters win over injecting ones. With neither, or without both the particle and
// simulation links, the mode stays Volumetric.
Main_Rendering_Mode rendering_mode(const Particle_Connections& c) {
    if (c.part_connect && c.sim_connect && c.any_renders)
        return c.vol_connect ? Main_Rendering_Mode::Hybrid_Experimental : Main_Rendering_Mode::Particles_Experimental;
    if (c.part_connect && c.sim_connect && c.any_injects) return Main_Rendering_Mode::Volumetric_Inject;
    return Main_Rendering_Mode::Volumetric;
}

}  // namespace

fumorant_simulator::Particles_Data particles_data_for(const Particle_Connections& c,
                                                      const nodes::Node_Simulation& sim) {
    fumorant_simulator::Particles_Data d;
    d.has_particles = c.part_connect && (c.sim_connect || c.vol_connect);
    d.main_rendering_mode = rendering_mode(c);
    d.part_trail_type = fumorant_simulator::Particles_Trail_Type::Follow;
    d.part_display_scale = 1.0f;
    d.part_trail_group = 1;
    d.part_trail_folding = 1;
    d.part_trail_color_attenuation = 1.0f;
    d.part_trail_sphere_radius = 10.0f;
    d.part_trail_sphere_stretch = 1.0f;
    if (!c.part_connect) return d;
    d.part_HQ_rendering = sim.part_HQ_rendering;
    d.part_simulation_connected = 1.0f;
    d.part_trail_inertia = float(sim.part_trail_inertia * 0.01);
    d.part_trail_inverted_ramp = sim.part_trail_inverted_ramp ? 1.0f : 0.0f;
    // Stored as the part kept, so an attenuation of 25 gives 0.75.
    d.part_trail_color_attenuation = float(1 - sim.part_trail_color_attenuation * 0.01);
    d.part_trail_sphere_radius = float(sim.part_trail_sphere_radius * 0.01);
    d.part_trail_sphere_stretch = float(sim.part_trail_sphere_stretch * 0.01);
    d.part_trail_type = sim.part_trail_type;
    // The folding is an exponent of two, so 3 gives 8.
    d.part_trail_folding = int64_t(1) << int(sim.part_trail_folding);
    size_t size_index = size_t(sim.part_trail_size);
    // An index past the table's end falls back to 1.
    d.part_trail_group = size_index < std::size(trail_group_sizes) ? trail_group_sizes[size_index] : 1;
    return d;
}

}  // namespace fumorant2
