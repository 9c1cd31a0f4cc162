/*
 * Tests ui_frame_end_checks at the end of a frame. With looping on, upscaling, a vorticles force
 * or particles in the graph switch looping off, and a one-button dialog names the first reason. It
 * also covers the cases that are left alone, the wait for a frame without another dialog, and the
 * clamping of simulation parameters. Each frame() runs the checks once on a Main_Ui whose project
 * views the test graph.
 */
#include <gtest/gtest.h>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/frame_end_checks.h"
#include "tessel/harness/harness.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using nodes::Node_Simulation;

struct Checks_Fixture : ::testing::Test {
    test_nodes::Project project;
    tessel_harness::Harness h;
    Ui_Project view;
    Main_Ui ui;

    void SetUp() override {
        view.graph = project.ctx;
        ui.project = &view;
    }
    void frame() {
        h.begin_frame({});
        ui_frame_end_checks(h.ctx(), &ui);
        h.end_frame();
    }
    Node_Simulation* looping_simulation() {
        auto* sim = project.add<Node_Simulation>();
        sim->looping_mode = fs::Simulation_Looping_Mode::Loop_Simulation;
        return sim;
    }
};

// Upscaling is reported before the vorticles force. Only once upscaling is gone and looping is
// turned back on does the force become the reason.
TEST_F(Checks_Fixture, LoopingIsSwitchedOffWithTheFirstReason) {
    Node_Simulation* sim = looping_simulation();
    sim->upscaling = fs::Upscaler_Setting::X2;
    project.add<nodes::Node_Force_Vorticles>();
    frame();
    EXPECT_EQ(sim->looping_mode, fs::Simulation_Looping_Mode::No_Looping);
    EXPECT_EQ(ui.dialog.title, "Simulation Looping Error");
    EXPECT_EQ(ui.dialog.message, "Upscaling is enabled on simulation node");
    ASSERT_EQ(ui.dialog.buttons.size(), 1u);
    EXPECT_EQ(ui.dialog.buttons[0], "Continue");

    sim->upscaling = fs::Upscaler_Setting::None;
    sim->looping_mode = fs::Simulation_Looping_Mode::Loop_Simulation;
    frame();
    EXPECT_EQ(sim->looping_mode, fs::Simulation_Looping_Mode::No_Looping) << "turned on again, off again";
    EXPECT_EQ(ui.dialog.message, "Force: Vorticles node in use");
}

// A disabled shape node is ignored. Particles linked into the Emitters input are reported before
// an enabled shape node, which is named only once they are unlinked.
TEST_F(Checks_Fixture, ParticleReasons) {
    Node_Simulation* sim = looping_simulation();
    auto* shape = project.add<nodes::Node_Shape_Particles>();
    shape->disabled = true;
    frame();
    EXPECT_EQ(sim->looping_mode, fs::Simulation_Looping_Mode::Loop_Simulation) << "a disabled node does not count";

    shape->disabled = false;
    auto* emitter = project.add<nodes::Node_Particles_Emitter>();
    graph::Input_Pin* emitters = nullptr;
    for (graph::Input_Pin* pin : sim->inputs)
        if (pin->info->label == "Emitters") emitters = pin;
    ASSERT_NE(emitters, nullptr);
    ASSERT_FALSE(emitter->outputs.empty());
    test_nodes::link(emitter, 0, emitters);
    frame();
    EXPECT_EQ(ui.dialog.message, "Particles in use");

    graph::unlink_all(emitters);
    sim->looping_mode = fs::Simulation_Looping_Mode::Loop_Simulation;
    frame();
    EXPECT_EQ(ui.dialog.message, "Shape: Particles node in use");
    EXPECT_EQ(sim->looping_mode, fs::Simulation_Looping_Mode::No_Looping);
}

// Each case gets its own graph. The first two carry upscaling, a reason that triggers in
// LoopingIsSwitchedOffWithTheFirstReason, to show that two simulations or repeat mode are skipped.
TEST_F(Checks_Fixture, WhatIsNeverChecked) {
    const struct {
        const char* what;
        int simulations;
        fs::Simulation_Looping_Mode mode;
        bool disabled_force;
    } cases[] = {
        {"two simulation nodes", 2, fs::Simulation_Looping_Mode::Loop_Simulation, false},
        {"repeat mode", 1, fs::Simulation_Looping_Mode::Repeat_Simulation, false},
        {"a disabled vorticles force", 1, fs::Simulation_Looping_Mode::Loop_Simulation, true},
    };
    for (const auto& c : cases) {
        test_nodes::Project p;
        view.graph = p.ctx;
        std::vector<Node_Simulation*> sims;
        for (int i = 0; i < c.simulations; ++i) {
            sims.push_back(p.add<Node_Simulation>());
            sims.back()->looping_mode = c.mode;
            sims.back()->upscaling = c.disabled_force ? fs::Upscaler_Setting::None : fs::Upscaler_Setting::X2;
        }
        if (c.disabled_force) p.add<nodes::Node_Force_Vorticles>()->disabled = true;
        ui.dialog = {};
        frame();
        for (Node_Simulation* sim : sims) EXPECT_EQ(sim->looping_mode, c.mode) << c.what;
        EXPECT_TRUE(ui.dialog.title.empty()) << c.what;
    }
    // p is destroyed at the end of each iteration, so the view is pointed back at the fixture's
    // graph.
    view.graph = project.ctx;
}

// A dialog shown earlier in the same frame keeps its place and looping stays on; the next frame
// without one applies the check.
TEST_F(Checks_Fixture, TheWarningWaitsForAFrameWithoutAnotherDialog) {
    Node_Simulation* sim = looping_simulation();
    sim->upscaling = fs::Upscaler_Setting::X2;
    h.begin_frame({});
    show_ui_dialog(h.ctx(), &ui, "Save Project", "The current project has unsaved changes.", "", {"Save"}, nullptr);
    ui_frame_end_checks(h.ctx(), &ui);
    h.end_frame();
    EXPECT_EQ(ui.dialog.title, "Save Project");
    EXPECT_EQ(sim->looping_mode, fs::Simulation_Looping_Mode::Loop_Simulation);
    frame();
    EXPECT_EQ(ui.dialog.title, "Simulation Looping Error");
    EXPECT_EQ(sim->looping_mode, fs::Simulation_Looping_Mode::No_Looping);
}

// collision_fudge is clamped to 0..100. timestep keeps values above its slider range and is only
// raised to 0.
TEST_F(Checks_Fixture, ParametersGoBackToTheEndsTheyEnforce) {
    Node_Simulation* sim = project.add<Node_Simulation>();
    sim->collision_fudge = 150;  // enforced at both ends, 0 to 100
    sim->timestep = 1000;        // enforced at the low end only, slider to 300
    frame();
    EXPECT_EQ(sim->collision_fudge, 100);
    EXPECT_EQ(sim->timestep, 1000);
    sim->timestep = -5;
    frame();
    EXPECT_EQ(sim->timestep, 0);
}

}  // namespace
}  // namespace fumorant2
