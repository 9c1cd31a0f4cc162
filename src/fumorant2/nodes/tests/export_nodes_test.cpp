// The two file exporters: the entries of their tabs and the paths of their files.

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace {

using nodes::Node_Export_Particles;
using nodes::Node_Export_VDB;
using Entries = std::vector<std::string>;

// The caller variable list used by every path below: "$(project)" is replaced by "demo".
const std::vector<nodes::Caller_Variable> demo = {{"$(project)", "demo"}};

// Traced: a name with no # gets "_" and the frame appended (demo_5); #s become frame plus offset,
// zero-padded to their count and not cut when longer (10005 from four #s); an unknown variable
// such as $(safename) stays as written; $(safenode) becomes the node's own name, and "##" pads 5
// to "05".
TEST(ExportVdb, FilePaths) {
    const struct {
        const char* filename;
        int64_t frame;
        double offset;
        const char* expected;
    } cases[] = {
        {"$(project)", 5, 0, "out/demo_5.vdb"},
        {"####", 5, 10000, "out/10005.vdb"},
        {"$(safename)", 5, 0, "out/$(safename)_5.vdb"},
        {"$(safenode)_##", 5, 0, "out/export_vdb_05.vdb"},
        {"$(project)_###", -1, 10, "out/demo_-01.vdb"},  // numbered also below 0, without the offset
    };
    test_nodes::Project p;
    auto* v = p.add<Node_Export_VDB>();
    v->directory = "out";
    // One node serves every case; each case sets both filename and offset, so nothing from the
    // previous case remains.
    for (const auto& c : cases) {
        v->filename = c.filename;
        v->numbering_offset = c.offset;
        EXPECT_EQ(nodes::node_export_vdb_get_filename(v, c.frame, demo), c.expected) << c.filename;
    }
}

// Advanced shows remap_values and threshold while remapping is off; with remap_values on it lists
// nine entries and no threshold.
TEST(ExportVdb, AdvancedListsTheThresholdOrTheRanges) {
    test_nodes::Project p;
    auto* v = p.add<Node_Export_VDB>();
    EXPECT_EQ(test_nodes::entries(v, "Advanced"), (Entries{"remap_values", "threshold"}));
    v->remap_values = true;
    const Entries on = test_nodes::entries(v, "Advanced");
    EXPECT_EQ(on.size(), 9u);
    EXPECT_EQ(std::count(on.begin(), on.end(), "threshold"), 0);
    EXPECT_EQ(test_nodes::entries(v, "Controls").size(), 18u);
    EXPECT_EQ(test_nodes::entries(v, "Export").front(), "#filepath");
    EXPECT_TRUE(test_nodes::entries(v, "Render Settings").empty());
}

// Particles differ from VDB at frame -1: no number is added to "demo", and "####" stays literal.
// The offset is added to the frame (0 + 100 gives demo_100), and p_#### at frame 3 pads to 0003.
TEST(ExportParticles, FilePaths) {
    const struct {
        const char* filename;
        int64_t frame;
        double offset;
        const char* expected;
    } cases[] = {
        {"$(project)", -1, 0, "out/demo.abc"},
        {"$(project)", 0, 0, "out/demo_0.abc"},
        {"$(project)", 0, 100, "out/demo_100.abc"},
        {"####", -1, 0, "out/####.abc"},
        {"p_####", 3, 0, "out/p_0003.abc"},
    };
    test_nodes::Project p;
    auto* e = p.add<Node_Export_Particles>();
    e->directory = "out";
    for (const auto& c : cases) {
        e->filename = c.filename;
        e->numbering_offset = c.offset;
        EXPECT_EQ(nodes::node_export_particles_get_filename(e, c.frame, demo), c.expected)
            << c.filename << " " << c.frame;
    }
}

// The Export tab swaps its first entries: the warning alone until Simulation output 1 is linked to
// input 0, then #filepath and #export_now; the seven entries of tail follow in both cases.
TEST(ExportParticles, ExportNeedsASimulation) {
    test_nodes::Project p;
    auto* e = p.add<Node_Export_Particles>();
    const Entries tail = {"#space", "single_file", "absolute_frames", "first_frame", "num_frames", "stride_frames",
                          "numbering_offset"};
    Entries warned = {"#warning No simulation node attached"};
    warned.insert(warned.end(), tail.begin(), tail.end());
    EXPECT_EQ(test_nodes::entries(e, "Export"), warned);

    auto* sim = p.add<nodes::Node_Simulation>();
    test_nodes::link(sim, 1, e->inputs[0]);
    Entries ready = {"#filepath", "#export_now"};
    ready.insert(ready.end(), tail.begin(), tail.end());
    EXPECT_EQ(test_nodes::entries(e, "Export"), ready);
    // A linked but disabled Simulation brings the warning back, so it counts as no simulation at
    // all.
    sim->disabled = true;
    EXPECT_EQ(test_nodes::entries(e, "Export"), warned);
}

// Each attribute switch that is on is followed by its custom-name entry: with colours on,
// export_colors_custom_name comes second. Turning sizes on puts export_sizes_custom_name at index
// 5, right after export_sizes.
TEST(ExportParticles, ControlsListTheNamesOfTheAttributesOn) {
    test_nodes::Project p;
    auto* e = p.add<Node_Export_Particles>();
    e->export_colors = true;
    EXPECT_EQ(test_nodes::entries(e, "Controls"),
              (Entries{"export_colors", "export_colors_custom_name", "export_densities", "export_ages",
                       "export_sizes", "coordinate_system"}));
    e->export_sizes = true;
    EXPECT_EQ(test_nodes::entries(e, "Controls").at(5), "export_sizes_custom_name");
    // The tab lookup is case-sensitive: "controls" finds nothing.
    EXPECT_TRUE(test_nodes::entries(e, "controls").empty());
}

}  // namespace
