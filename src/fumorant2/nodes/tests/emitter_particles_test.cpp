// Emitter: Particles: the tab lists as the linked shape, the emission and colour settings
// change them, its curves, and its parameter table.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "node_project.h"

namespace {

using namespace fumorant_simulator;
using nodes::Node_Particles_Emitter;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// A project holding one Particles emitter, plus helpers to feed primitives into its "Shape" input.
struct Emitter_Scene {
    Project p;
    Node_Particles_Emitter* e = p.add<Node_Particles_Emitter>();

    graph::Input_Pin* shape_pin() { return graph::find_input_pin_by_label(e, "Shape"); }
    // The primitive is returned so that a row can disable it or switch it off after linking.
    nodes::Node_Shape_Primitive* link_primitive(Primitive_Emit_Type type) {
        auto* primitive = p.add<nodes::Node_Shape_Primitive>();
        primitive->type = type;
        test_nodes::link(primitive, 0, shape_pin());
        return primitive;
    }
};

// The five entries that every Emission list in the test below starts with.
const Entries emission_base = {"part_emitter_active", "seed", "part_emission_rate", "part_emitter_burst",
                               "part_emission_burst_size"};
// head is taken by value, so emission_base is copied and left unchanged.
Entries with(Entries head, std::initializer_list<std::string> tail) {
    head.insert(head.end(), tail);
    return head;
}

TEST(EmitterParticles, EmissionFollowsTheFirstResolvableShape) {
    struct Row {
        std::string_view what;
        std::function<void(Emitter_Scene&)> setup;
        Entries expected;
    };
    // part_emission_surface appears only for a box that is enabled and on; an import also drops
    // part_emission_style.
    const Row rows[] = {
        {"nothing on Shape", [](Emitter_Scene&) {},
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_emission_cond"})},
        {"a box", [](Emitter_Scene& s) { s.link_primitive(Primitive_Emit_Type::Box); },
         with(emission_base,
              {"part_emission_surface", "part_emission_jitter", "part_emission_style", "part_emission_cond"})},
        {"a spiral", [](Emitter_Scene& s) { s.link_primitive(Primitive_Emit_Type::Spiral); },
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_emission_cond"})},
        {"a disabled box", [](Emitter_Scene& s) { s.link_primitive(Primitive_Emit_Type::Box)->disabled = true; },
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_emission_cond"})},
        {"a box switched off", [](Emitter_Scene& s) { s.link_primitive(Primitive_Emit_Type::Box)->on = false; },
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_emission_cond"})},
        {"an import",
         [](Emitter_Scene& s) { test_nodes::link(s.p.add<nodes::Node_Import>(), 0, s.shape_pin()); },
         with(emission_base, {"part_emission_jitter", "part_emission_cond"})},
        {"a disabled box before an enabled one",
         [](Emitter_Scene& s) {
             // The disabled first link settles the result: the enabled box linked after it does
             // not bring back part_emission_surface.
             s.link_primitive(Primitive_Emit_Type::Box)->disabled = true;
             s.link_primitive(Primitive_Emit_Type::Box);
         },
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_emission_cond"})},
        {"clumped, above a velocity",
         [](Emitter_Scene& s) {
             // Clumped adds its count and size after the style entry; a velocity condition adds
             // part_emission_velocity_ref after the condition.
             s.e->part_emission_style = Particle_Emission_Style::Clumped;
             s.e->part_emission_cond = Particle_Emission_Condition::Velocity_Higher_Than;
         },
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_style_clumped_count",
                              "part_style_clumped_size", "part_emission_cond", "part_emission_velocity_ref"})},
        {"entangled",
         [](Emitter_Scene& s) { s.e->part_emission_style = Particle_Emission_Style::Entangled; },
         with(emission_base, {"part_emission_jitter", "part_emission_style", "part_style_entangled_count",
                              "part_emission_cond"})},
    };
    // Each row gets a fresh scene, so no setup carries over into the next row.
    for (const Row& r : rows) {
        Emitter_Scene s;
        r.setup(s);
        EXPECT_EQ(entries(s.e, "Emission"), r.expected) << r.what;
    }
}

TEST(EmitterParticles, InjectionRenderingAndForces) {
    struct Row {
        std::string_view what, tab;
        std::function<void(Node_Particles_Emitter*)> setup;
        Entries expected;
    };
    // #curve_dataN indexes curve_datas in the order checked further down: 2 is
    // temperature_fade_over_life, shown by default.
    const Entries injection_defaults = {"part_injection",    "part_inject_smoke", "particles_initial_temperature_type",
                                        "part_uniform_temperature", "#curve_data2", "part_inject_fuel",
                                        "part_inject_flames", "part_inject_velocity"};
    const Row rows[] = {
        {"injection defaults", "Injection", [](Node_Particles_Emitter*) {}, injection_defaults},
        {"smoke 20", "Injection", [](Node_Particles_Emitter* e) { e->part_inject_smoke = 20; },
         {"part_injection", "part_inject_smoke", "#curve_data3", "particles_initial_temperature_type",
          "part_uniform_temperature", "#curve_data2", "part_inject_fuel", "part_inject_flames",
          "part_inject_velocity"}},
        {"a NaN amount counts as 0", "Injection", [](Node_Particles_Emitter* e) { e->part_inject_fuel = NAN; },
         injection_defaults},
        {"temperature by position, negative velocity", "Injection",
         [](Node_Particles_Emitter* e) {
             // Position-based temperature replaces the uniform temperature with
             // part_inject_temperature, the noise settings and #curve_data1 (temperature_ramp). A
             // negative velocity is still nonzero, so #curve_data6 (velocity_fade_over_life) is
             // shown.
             e->particles_initial_temperature_type = Particle_Initial_Temperature_Type::Position_Based;
             e->part_inject_velocity = -1;
         },
         {"part_injection", "part_inject_smoke", "particles_initial_temperature_type", "part_inject_temperature",
          "particles_noise_frequency", "particles_noise_speed", "#curve_data1", "#curve_data2", "part_inject_fuel",
          "part_inject_flames", "part_inject_velocity", "#curve_data6"}},
        {"rendering defaults", "Rendering", [](Node_Particles_Emitter*) {},
         {"part_render", "part_type", "part_blend_type", "part_inject_occlusion", "particles_occlusion",
          "particles_initial_color_type", "particles_initial_color", "particles_color_filter_type",
          "particles_modulation_color", "particles_alpha", "particles_alpha_att", "particles_color_att"}},
        {"emissive, additive", "Rendering",
         [](Node_Particles_Emitter* e) {
             // With emissive and additive both set, the occlusion and alpha entries leave the list
             // and part_inject_light and particles_color_boost join it.
             e->part_type = Particle_Type::Emissive;
             e->part_blend_type = Particle_Blend_Type::Additive;
         },
         {"part_render", "part_type", "part_blend_type", "part_inject_light", "particles_initial_color_type",
          "particles_initial_color", "particles_color_boost", "particles_color_filter_type",
          "particles_modulation_color", "particles_color_att"}},
        {"random colours, life modulation, not exposed", "Rendering",
         [](Node_Particles_Emitter* e) {
             // Neither colour is exposed, so each of the two modes adds its own advice label.
             // Cycling adds the cycle duration; modulation over life adds the life limits and the
             // flip.
             e->particles_initial_color_type = Particle_Initial_Color_Type::Cycle_With_Time;
             e->particles_color_filter_type = Particle_Color_Filter_Type::Modulation_Over_Life;
         },
         {"part_render", "part_type", "part_blend_type", "part_inject_occlusion", "particles_occlusion",
          "particles_initial_color_type", "particles_initial_color",
          "#label Expose the initial color to use non uniform color", "particles_cycle_duration",
          "particles_color_filter_type", "particles_modulation_color",
          "#label Expose the modulation color to use non uniform color", "particles_filter_life_limits",
          "particles_color_filter_flip", "particles_alpha", "particles_alpha_att", "particles_color_att"}},
        {"cone with inherited direction", "Initial forces",
         [](Node_Particles_Emitter* e) {
             // A cone adds its spread, filled, limits and rounding entries after
             // part_cone_inherited.
             e->part_initial_velocity_type = Particles_Initial_Velocity_Type::Velocity_Cone;
             e->part_cone_inherited = true;
         },
         {"part_initial_velocity_type", "part_cone_inherited", "part_cone_spread", "part_cone_filled",
          "part_emit_limits", "part_cone_rounding", "part_speed_scale", "particles_velocity_transfer",
          "particles_force_rnd_coherent"}},
        {"velocity aligned", "Shape",
         [](Node_Particles_Emitter* e) { e->particles_render_type = Particle_Render_Type::Velocity_Aligned; },
         {"part_display_scale", "particles_size_limits", "#curve_data0", "particles_sharpness", "particles_roundness",
          "particles_render_type", "particles_blur_type", "particles_velocity_scale", "particles_velocity_limit"}},
        {"an unknown tab", "Dummy", [](Node_Particles_Emitter*) {}, {}},
    };
    for (const Row& r : rows) {
        Emitter_Scene s;
        r.setup(s.e);
        EXPECT_EQ(entries(s.e, r.tab), r.expected) << r.what;
    }
}

// The advice for an exposed colour pin depends on what feeds it.
TEST(EmitterParticles, ColourPinAdvice) {
    constexpr std::string_view single = "#label Connect modulation color to a single color node type (not a gradient)";
    constexpr std::string_view gradient = "#label Connect initial color to a gradient to use non uniform color";
    struct Row {
        std::string_view what, key;
        bool uniform;
        // Picks which node, if any, is linked to the exposed colour pin.
        int feed;  // 0 nothing, 1 a colour node, 2 a gradient node
        std::string_view advice;  // empty: none
    };
    const Row rows[] = {
        {"uniform modulation from a gradient", "particles_modulation_color", true, 2, single},
        {"uniform modulation from a colour", "particles_modulation_color", true, 1, ""},
        {"uniform modulation, unlinked", "particles_modulation_color", true, 0, ""},
        {"random initial colour, unlinked", "particles_initial_color", false, 0, gradient},
        {"random initial colour from a colour", "particles_initial_color", false, 1, gradient},
        {"random initial colour from a gradient", "particles_initial_color", false, 2, ""},
    };
    for (const Row& r : rows) {
        Emitter_Scene s;
        // Only the initial-colour rows switch to random per particle; the modulation rows keep the
        // default colour type.
        if (!r.uniform) s.e->particles_initial_color_type = Particle_Initial_Color_Type::Random_Per_Particle;
        graph::Input_Pin* pin = graph::add_parameter_pin(s.e, s.p.id(s.e, r.key));
        ASSERT_NE(pin, nullptr) << r.what;
        if (r.feed == 1) test_nodes::link(s.p.add<test_nodes::Node_Color>(), 0, pin);
        if (r.feed == 2) test_nodes::link(s.p.add<test_nodes::Node_Color_Gradient>(), 0, pin);
        const Entries list = entries(s.e, "Rendering");
        size_t labels = 0;
        // Every "#label" entry is counted, so a stray piece of advice fails the row as well as a
        // missing one.
        for (const std::string& entry : list) labels += entry.starts_with("#label") ? 1 : 0;
        EXPECT_EQ(labels, r.advice.empty() ? 0u : 1u) << r.what;
        if (!r.advice.empty()) EXPECT_NE(std::find(list.begin(), list.end(), r.advice), list.end()) << r.what;
    }
}

TEST(EmitterParticles, TabsAppendAndCurvesInOrder) {
    Emitter_Scene s;
    Entries tabs;
    // get_tabs appends instead of clearing, so two calls give 20 entries. Index 10 is the first
    // tab of the second pass and index 19 its last, which makes Emission the first of the ten tabs
    // and Injection the last.
    s.e->vtable->get_tabs(s.e, &tabs);
    s.e->vtable->get_tabs(s.e, &tabs);
    ASSERT_EQ(tabs.size(), 20u);
    EXPECT_EQ(tabs[10], "Emission");
    EXPECT_EQ(tabs[19], "Injection");
    const std::string_view curves[] = {"size_by_life_modulation", "temperature_ramp", "temperature_fade_over_life",
                                       "smoke_fade_over_life", "fuel_fade_over_life", "flames_fade_over_life",
                                       "velocity_fade_over_life"};
    // This order fixes the N in the #curve_dataN entries of the tab lists.
    ASSERT_EQ(s.e->curve_datas.size(), std::size(curves));
    for (size_t i = 0; i < std::size(curves); ++i) EXPECT_EQ(s.e->curve_datas[i].name, curves[i]);
}

// Parameters no tab lists can keep no parameter pin.
TEST(EmitterParticles, TenParametersNoTabLists) {
    Emitter_Scene s;
    // The ten keys must stay unlisted even with velocity-based temperature chosen.
    s.e->particles_initial_temperature_type = Particle_Initial_Temperature_Type::Velocity_Based;
    Entries all;
    // Gathers the entries of every tab into a single list.
    for (const std::string& tab : test_nodes::tabs(s.e)) {
        const Entries list = entries(s.e, tab);
        all.insert(all.end(), list.begin(), list.end());
    }
    const std::string_view unlisted[] = {"part_emitter_burst_reset", "part_emission_density",
                                         "part_emission_cluster_size", "particles_fading_rate",
                                         "particles_fading_probability", "part_smoke_fading_rate",
                                         "part_flames_fading_rate", "part_temperature_fading_rate",
                                         "part_fuel_fading_rate", "part_velocity_fading_rate"};
    for (std::string_view key : unlisted) EXPECT_EQ(std::find(all.begin(), all.end(), key), all.end()) << key;
}

TEST(EmitterParticles, TableDefaultsAndSliders) {
    Emitter_Scene s;
    const Node_Particles_Emitter* e = s.e;
    // 103 parameters take ids 0 to 102, and part_ground_type holds the last id.
    EXPECT_EQ(e->info->parameter_count, 103);
    EXPECT_EQ(s.p.id(e, "part_ground_type"), 102);
    EXPECT_EQ(s.p.id(e, "position"), 2);
    EXPECT_TRUE(e->part_emitter_active);
    EXPECT_EQ(e->part_emission_rate, 125000);
    EXPECT_EQ(e->particles_lifetime_limits, (graph::Min_Max_Float{3, 4}));
    EXPECT_EQ(e->particles_size_limits, (graph::Min_Max_Float{0.015, 0.025}));
    EXPECT_EQ(e->part_initial_velocity_type, Particles_Initial_Velocity_Type::Velocity_None);
    EXPECT_EQ(e->part_type, Particle_Type::Lit);
    EXPECT_EQ(e->part_blend_type, Particle_Blend_Type::Translucent);
    EXPECT_EQ(e->part_ground_type, Particle_OOB_Type::Bounce);
    EXPECT_EQ(e->part_bound_type, Particle_OOB_Type::Ignore);
    EXPECT_TRUE(e->part_injection);
    EXPECT_EQ(e->part_inject_smoke, 0);
    EXPECT_EQ(e->part_uniform_temperature, 4000);
    EXPECT_EQ(e->part_unfreeze_min_simulation_force, 5);
    EXPECT_EQ(e->particles_initial_color.rgba, (std::array<double, 4>{0.75, 0.75, 0.75, 1}));
    EXPECT_EQ(e->position_inherit, (std::array<bool, 3>{true, true, true}));
    // A normalized 0.5 on the emission rate maps back to 62500.
    EXPECT_DOUBLE_EQ(graph::denormalize_parameter_value(s.e, s.p.id(e, "part_emission_rate"), 0.5), 62500);

    struct Row {
        std::string_view key;
        double entered, kept;
    };
    // Each row pairs an entered value with the value the enforced bounds keep. Some parameters are
    // held on one side only: sharpness clips 101 to 100 but keeps -1, while roundness lifts -1 to
    // 0 but keeps 101.
    const Row rows[] = {
        {"part_emission_rate", 2e6, 2e6},      {"part_emission_rate", -1, 0},
        {"part_emission_burst_size", 6e6, 6e6}, {"particles_physics_limits", 101, 100},
        {"particles_size_limits", 0, 0.001},   {"part_display_scale", 0, 1},
        {"part_display_scale", 600, 500},      {"particles_sharpness", 101, 100},
        {"particles_sharpness", -1, -1},       {"particles_roundness", -1, 0},
        {"particles_roundness", 101, 101},     {"particles_color_boost", 60000, 60000},
    };
    for (const Row& r : rows) {
        const graph::Parameter_Info& info = e->info->parameters[size_t(s.p.id(e, r.key))];
        EXPECT_EQ(test_nodes::held_to_enforced_bounds(info, r.entered), r.kept) << r.key << " " << r.entered;
    }
    for (std::string_view key : {"particles_initial_color", "particles_modulation_color"}) {
        const graph::Parameter_Info& info = e->info->parameters[size_t(s.p.id(e, key))];
        // Both colour parameters are bounded to the range 0 to 1.
        EXPECT_EQ(info.bounds, (graph::Min_Max_Float{0, 1})) << key;
    }
}

}  // namespace
