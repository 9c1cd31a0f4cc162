/*
 * Checks particles_data_for, which turns a simulation node and the flags of what is linked to
 * particles into the simulator's particle data. The data holds whether particles count as present,
 * which main rendering mode the views use, and the trail settings taken from the node.
 */
#include "fumorant2/setup/particles_mode.h"

#include <gtest/gtest.h>

namespace fumorant2 {
namespace {

using fumorant_simulator::Main_Rendering_Mode;

// The table pins each mode to its flags. Volume, particles and simulation linked with something
// rendering give Hybrid_Experimental. The same without the volume give Particles_Experimental.
// Injecting instead of rendering gives Volumetric_Inject. A lone part_connect, or no part_connect
// at all, falls back to Volumetric with no particles.
TEST(ParticlesMode, ConnectionsChooseTheMode) {
    struct Case {
        Particle_Connections c;
        bool has_particles;
        Main_Rendering_Mode mode;
    };
    const Case cases[] = {
        {{.vol_connect = true, .part_connect = true, .sim_connect = true, .any_renders = true}, true,
         Main_Rendering_Mode::Hybrid_Experimental},
        {{.part_connect = true, .sim_connect = true, .any_renders = true}, true,
         Main_Rendering_Mode::Particles_Experimental},
        {{.part_connect = true, .sim_connect = true, .any_injects = true}, true, Main_Rendering_Mode::Volumetric_Inject},
        {{.part_connect = true}, false, Main_Rendering_Mode::Volumetric},
        {{.vol_connect = true, .sim_connect = true, .any_renders = true}, false, Main_Rendering_Mode::Volumetric},
    };
    // One default node serves every case, so only the connection flags decide the result.
    nodes::Node_Simulation sim;
    for (const Case& c : cases) {
        fumorant_simulator::Particles_Data d = particles_data_for(c.c, sim);
        EXPECT_EQ(d.has_particles, c.has_particles);
        EXPECT_EQ(d.main_rendering_mode, c.mode);
    }
}

// Trail settings given in percent arrive as fractions: radius 50 gives 0.5 and inertia 30 gives
// 0.3. Colour attenuation 25 is expected as 0.75, and the size enum _16 gives a group of 16.
TEST(ParticlesMode, TrailSettingsComeFromTheSimulationNodeOnlyWithParticles) {
    nodes::Node_Simulation sim;
    sim.part_trail_size = fumorant_simulator::Particles_Trail_Size::_16;
    sim.part_trail_folding = fumorant_simulator::Particles_Trail_Folding::_4;
    sim.part_trail_color_attenuation = 25;
    sim.part_trail_sphere_radius = 50;
    sim.part_trail_inertia = 30;
    fumorant_simulator::Particles_Data on = particles_data_for({.part_connect = true}, sim);
    EXPECT_EQ(on.part_trail_group, 16);
    EXPECT_EQ(on.part_trail_folding, 4);
    EXPECT_FLOAT_EQ(on.part_trail_color_attenuation, 0.75f);
    EXPECT_FLOAT_EQ(on.part_trail_sphere_radius, 0.5f);
    EXPECT_FLOAT_EQ(on.part_trail_inertia, 0.3f);
    EXPECT_EQ(on.part_simulation_connected, 1.0f);
    EXPECT_EQ(on.part_display_scale, 1.0f);
    // With nothing connected, the node's trail values are ignored: the group is 1, the sphere
    // radius is 10 and the simulation is not connected.
    fumorant_simulator::Particles_Data off = particles_data_for({}, sim);
    EXPECT_EQ(off.part_trail_group, 1);
    EXPECT_EQ(off.part_trail_sphere_radius, 10.0f);
    EXPECT_EQ(off.part_simulation_connected, 0.0f);
}

}  // namespace
}  // namespace fumorant2
