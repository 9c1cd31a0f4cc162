// What the Emitter: Volume node offers in each tab, by its emission types and the mode of
// the Simulation node downstream, and which parameter pins survive a change of them.

#include <gtest/gtest.h>

#include "graph/pin.h"
#include "graph/walks.h"
#include "graph/update.h"
#include "node_project.h"

namespace {

using fumorant_simulator::Component_Emission_Type;
using fumorant_simulator::Simulation_Mode;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// An emitter feeding a Simulation node in the mode, or feeding nothing.
nodes::Node_Emitter* emitter_in(Project& p, std::optional<Simulation_Mode> mode) {
    auto* emitter = p.add<nodes::Node_Emitter>();
    // With no mode the emitter is left unlinked, which the first row of the table below relies on;
    // with a mode, emitter output 0 goes into the Simulation's "Emitters" input, and the lists
    // then depend on that node's simulation_mode.
    if (mode) {
        auto* sim = p.add<nodes::Node_Simulation>();
        sim->simulation_mode = *mode;
        test_nodes::link(emitter, 0, graph::find_input_pin_by_label(sim, "Emitters"));
    }
    return emitter;
}

// Reading the rows: unlinked, the Emission tab offers both the fuel entries and
// smoke_primary_color; Combustion drops the colour, and Colored_Smoke drops the fuel and
// temperature entries. The fuel type picks the fuel entries: Add gives simple_fuel_rate,
// Add_Clamped adds fuel_max after it, Replace gives simple_fuel, and No_Emission or an unknown
// value leave only fuel_emission_type.
TEST(EmitterVolume, EmissionListByTypeAndSimulationMode) {
    struct Row {
        std::optional<Simulation_Mode> mode;
        Component_Emission_Type fuel;
        Entries expected;
    };
    const auto Add = Component_Emission_Type::Add;
    const Row rows[] = {
        {std::nullopt, Add,
         {"fuel_emission_type", "simple_fuel_rate", "smoke_emission_type", "simple_smoke_rate", "smoke_primary_color",
          "temperature_emission_type", "simple_temperature", "emission_smoothness"}},
        {Simulation_Mode::Combustion, Add,
         {"fuel_emission_type", "simple_fuel_rate", "smoke_emission_type", "simple_smoke_rate",
          "temperature_emission_type", "simple_temperature", "emission_smoothness"}},
        {Simulation_Mode::Colored_Smoke, Add,
         {"smoke_emission_type", "simple_smoke_rate", "smoke_primary_color", "emission_smoothness"}},
        {Simulation_Mode::Combustion, Component_Emission_Type::Add_Clamped,
         {"fuel_emission_type", "simple_fuel_rate", "fuel_max", "smoke_emission_type", "simple_smoke_rate",
          "temperature_emission_type", "simple_temperature", "emission_smoothness"}},
        {Simulation_Mode::Combustion, Component_Emission_Type::Replace,
         {"fuel_emission_type", "simple_fuel", "smoke_emission_type", "simple_smoke_rate",
          "temperature_emission_type", "simple_temperature", "emission_smoothness"}},
        {Simulation_Mode::Combustion, Component_Emission_Type::No_Emission,
         {"fuel_emission_type", "smoke_emission_type", "simple_smoke_rate", "temperature_emission_type",
          "simple_temperature", "emission_smoothness"}},
        // A value no member has, as a damaged file may hold: the type alone.
        {Simulation_Mode::Combustion, Component_Emission_Type(200),
         {"fuel_emission_type", "smoke_emission_type", "simple_smoke_rate", "temperature_emission_type",
          "simple_temperature", "emission_smoothness"}},
    };
    // Each row gets a fresh Project, so no node or setting from an earlier row reaches the next.
    for (const Row& r : rows) {
        Project p;
        auto* emitter = emitter_in(p, r.mode);
        emitter->fuel_emission_type = r.fuel;
        // Most rows share Combustion, so the fuel type printed as a number is what tells a failing
        // row apart.
        EXPECT_EQ(entries(emitter, "Emission"), r.expected) << int(r.fuel);
    }
}

// Tab names are matched as written: "emission" in lower case finds no entries although "Emission"
// does.
TEST(EmitterVolume, OtherTabs) {
    Project p;
    auto* emitter = p.add<nodes::Node_Emitter>();
    // By default the Visuals tab lists six entries; once show_emitter is set, it lists exactly the
    // five named below.
    EXPECT_EQ(entries(emitter, "Visuals").size(), 6u);
    emitter->show_emitter = true;
    EXPECT_EQ(entries(emitter, "Visuals"),
              (Entries{"show_emitter", "emitter_albedo", "emitter_emit_light", "emitter_emissive",
                       "emitter_emissive_intensity"}));
    EXPECT_TRUE(entries(emitter, "emission").empty());
    EXPECT_EQ(entries(emitter, "Transform"), (Entries{"parent_control", "position", "rotation"}));
    // Position (1, 2.5, -3) and rotation (0, 0, 90) are set so they can be read back from the text
    // lines checked below.
    emitter->position = {1, 2.5, -3};
    emitter->rotation = {0, 0, 90};
    emitter->parent_control = true;
    // The update runs after parent_control is set; then the Transform tab has eight entries, and
    // entries 1 and 2 show the values as text, to three decimals with m and ° units, in place of
    // the editable position and rotation.
    emitter->vtable->update(emitter);
    const Entries controlled = entries(emitter, "Transform");
    ASSERT_EQ(controlled.size(), 8u);
    EXPECT_EQ(controlled[1], "#text Position: x: 1.000 m, y: 2.500 m, z: -3.000 m");
    EXPECT_EQ(controlled[2], "#text Rotation: x: 0.000 °, y: 0.000 °, z: 90.000 °");
    EXPECT_EQ(entries(emitter, "Activity"), (Entries{"active", "burst_duration", "burst_interval"}));
}

// The limit is checked before each add: all eight checks pass, and the check for the ninth fails
// with the message below.
TEST(EmitterVolume, NinthEmitterIsRefused) {
    Project p;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(graph::can_add_node_of_type(p.ctx, graph::type_id_of<nodes::Node_Emitter>).ok);
        p.add<nodes::Node_Emitter>();
    }
    const graph::Can_Add ninth = graph::can_add_node_of_type(p.ctx, graph::type_id_of<nodes::Node_Emitter>);
    EXPECT_FALSE(ninth.ok);
    EXPECT_EQ(ninth.message, "There can only be a maximum of 8 Emitter: Volume nodes");
}

// Both ways of taking simple_temperature out of the Emission list are tried, each in a fresh
// Project: switching the downstream Simulation to Colored_Smoke, or changing the emitter's
// temperature emission type.
TEST(EmitterVolume, TemperaturePinDropsWhenItsValueLeavesTheLists) {
    for (bool by_mode : {false, true}) {
        Project p;
        auto* emitter = emitter_in(p, Simulation_Mode::Combustion);
        const int64_t id = p.id(emitter, "simple_temperature");
        ASSERT_NE(graph::add_parameter_pin(emitter, id), nullptr);
        // The first update must keep the pin, as the assert checks, so that its loss after the
        // second update comes only from the change in between.
        graph::update_graph_at_time(p.ctx, 0, false);
        ASSERT_TRUE(emitter->parameter_pins.contains(id));
        if (by_mode)
            graph::find_unique_node_of_type<nodes::Node_Simulation>(p.ctx)->simulation_mode =
                Simulation_Mode::Colored_Smoke;
        else
            emitter->temperature_emission_type = Component_Emission_Type::Add;
        graph::update_graph_at_time(p.ctx, 0, false);
        // The second update is what removes the parameter pin whose value is no longer offered;
        // by_mode tells which way failed.
        EXPECT_FALSE(emitter->parameter_pins.contains(id)) << by_mode;
    }
}

}  // namespace
