// The Volume Processing node: its tabs as modulations switch on, the lists of each tab by
// post-process, modulation sources and the Simulation node upstream, and its curves.

#include <gtest/gtest.h>

#include "graph/pin.h"
#include "node_project.h"

namespace {

using namespace fumorant_simulator;
using test_nodes::entries;
using test_nodes::Project;
using test_nodes::tabs;
using Entries = std::vector<std::string>;

// In these expectations, the active modulation at index i shows tabs i+1 and i+2 (one-based), and
// Post Modulation 1 is shown throughout.
TEST(VolumeProcessing, ModulationTabsFollowTheActiveModulations) {
    Project p;
    auto* volume = p.add<nodes::Node_Volume>();
    EXPECT_EQ(tabs(volume), (Entries{"Post Process", "Post Modulation 1", "Slicing Mask"}));
    volume->modulations[0].active = true;
    EXPECT_EQ(tabs(volume), (Entries{"Post Process", "Post Modulation 1", "Post Modulation 2", "Slicing Mask"}));
    volume->modulations[0].active = false;
    volume->modulations[2].active = true;
    EXPECT_EQ(tabs(volume),
              (Entries{"Post Process", "Post Modulation 1", "Post Modulation 3", "Post Modulation 4", "Slicing Mask"}));
}

TEST(VolumeProcessing, PostProcessListsByModeOfTheSimulation) {
    Project p;
    auto* volume = p.add<nodes::Node_Volume>();
    EXPECT_EQ(entries(volume, "Post Process"), (Entries{"volume_post_process"}));
    volume->volume_post_process = Volume_Post_Process_Type::Dilate;
    // No Simulation node: the lists of combustion.
    EXPECT_EQ(entries(volume, "Post Process"), (Entries{"volume_post_process", "dilate_smoke", "dilate_temperature",
                                                        "dilate_flames", "dilate_fuel", "dilate_softness"}));
    auto* sim = p.add<nodes::Node_Simulation>();
    sim->simulation_mode = Simulation_Mode::Colored_Smoke;
    // Links the Simulation node's output 0 to the volume's "Volume" input, so its Colored_Smoke
    // mode picks the dilate list.
    test_nodes::link(sim, 0, graph::find_input_pin_by_label(volume, "Volume"));
    EXPECT_EQ(entries(volume, "Post Process"),
              (Entries{"volume_post_process", "dilate_smoke", "dilate_colored_smoke", "dilate_softness"}));
    // Motion blur lists its intensity and one style per smoke kind of the linked simulation.
    volume->volume_post_process = Volume_Post_Process_Type::Motion_Blur;
    EXPECT_EQ(entries(volume, "Post Process"),
              (Entries{"volume_post_process", "motionblur_intensity", "smoke_mb_style", "colored_smoke_mb_style"}));
}

TEST(VolumeProcessing, ModulationLists) {
    Project p;
    auto* volume = p.add<nodes::Node_Volume>();
    // Tab names are one-based and entry names zero-based. The inactive modulation at index 1 lists
    // only its switch.
    EXPECT_EQ(entries(volume, "Post Modulation 2"), (Entries{"modulations.1.active"}));
    auto& m = volume->modulations[2];
    m.active = true;
    // Modulation i uses curves 3i, 3i+1 and 3i+2: per-octave, remapping and masking. Index 2 shows
    // remapping, #curve_data7.
    EXPECT_EQ(entries(volume, "Post Modulation 3"),
              (Entries{"modulations.2.active", "modulations.2.source_combustion", "modulations.2.target_combustion",
                       "modulations.2.operator_combustion", "modulations.2.source_range",
                       "modulations.2.target_range", "#curve_data7", "modulations.2.mask_source"}));
    m.source_combustion = Modulation_Source_Elements_Combustion::Noise;
    Entries noise = entries(volume, "Post Modulation 3");
    // Noise adds nine entries after the mask-free eight: the seed at position 4, the preview at
    // 11, curve 6 at 12 and curve 7 at 15.
    EXPECT_EQ(noise.size(), 8u + 9u);
    EXPECT_EQ(noise[4], "modulations.2.noise_seed");
    EXPECT_EQ(noise[11], "#noise_preview_2");
    EXPECT_EQ(noise[12], "#curve_data6");
    EXPECT_EQ(noise[15], "#curve_data7");
    m.mask_source = Masking_Source_Elements_Combustion::Smoke;
    noise = entries(volume, "Post Modulation 3");
    // A mask source appends its ranges and the masking curve, 8 for index 2, at the end.
    EXPECT_EQ(Entries(noise.end() - 3, noise.end()),
              (Entries{"modulations.2.mask_source_range", "modulations.2.mask_target_range", "#curve_data8"}));
    m.source_combustion = Modulation_Source_Elements_Combustion::Constant;
    m.mask_source = Masking_Source_Elements_Combustion::None;
    // Constant puts its amplitude where noise_seed stood.
    EXPECT_EQ(entries(volume, "Post Modulation 3")[4], "modulations.2.constant_amplitude");
    // Tab 0, tab 5 past the four modulations, a name in the wrong case and an empty name all give
    // nothing.
    for (std::string_view tab : {"Post Modulation 0", "Post Modulation 5", "post process", ""})
        EXPECT_TRUE(entries(volume, tab).empty()) << tab;
    // 13 entries are expected in the Slicing Mask tab.
    EXPECT_EQ(entries(volume, "Slicing Mask").size(), 13u);
}

// Three curves for each of the four modulations, grouped by modulation, all starting from Ramp_up.
TEST(VolumeProcessing, TwelveCurvesInOrder) {
    Project p;
    auto* volume = p.add<nodes::Node_Volume>();
    Entries names;
    for (const graph::Curve_Data& c : volume->curve_datas) {
        names.push_back(c.name);
        EXPECT_EQ(c.default_preset, curve::Curve_Preset::Ramp_up);
    }
    EXPECT_EQ(names, (Entries{"per_octave_curve_0", "remapping_curve_0", "masking_curve_0", "per_octave_curve_1",
                              "remapping_curve_1", "masking_curve_1", "per_octave_curve_2", "remapping_curve_2",
                              "masking_curve_2", "per_octave_curve_3", "remapping_curve_3", "masking_curve_3"}));
    // Labels are separate from names: curve 1 is named remapping_curve_0 but labelled "Remapping
    // curve".
    EXPECT_EQ(volume->curve_datas[1].label, "Remapping curve");
}

}  // namespace
