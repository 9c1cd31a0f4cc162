// The import and export parameter tables: every key finds its field, what the exporters
// and the file name hold cannot be automated, and a new node starts from the documented
// values.

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;

// Checks the row count, then registers T under a Node_Info labelled with binser::record_name<T>
// and returns the info as stored. Because the count is checked with EXPECT, a wrong count is
// reported but the type is still registered and the test goes on.
template <typename T>
graph::Node_Info& register_table(node_test::Graph& g, std::vector<graph::Parameter_Info> rows, size_t count) {
    EXPECT_EQ(rows.size(), count);
    graph::Node_Info info;
    info.label = binser::record_name<T>;
    info.parameters = std::move(rows);
    return g.add_type<T>(std::move(info));
}

// Every row of an exporter's table must be fixed, meaning none can be automated; row.name labels
// the failing row.
template <typename T>
void register_exporter(node_test::Graph& g, std::vector<graph::Parameter_Info> rows, size_t count) {
    for (const auto& row : register_table<T>(g, std::move(rows), count).parameters) EXPECT_TRUE(row.fixed) << row.name;
}

// The 58 import rows: only "filename" is fixed. Each mask_refs row enforces both bounds of [0, 1],
// and the first master_scale label is "× 0.0001".
TEST(ImportTable, OnlyTheFileNameIsFixedAndReferencesClamp) {
    node_test::Graph g;
    const graph::Node_Info& info = register_table<Node_Import>(g, import_parameters(), 58);
    for (const auto& row : info.parameters) EXPECT_EQ(row.fixed, row.name == "filename") << row.name;
    for (const auto& row : info.parameters) {
        if (row.name.starts_with("mask_refs.")) {
            EXPECT_EQ(row.enforced, graph::Bounds_Enforcement::Both) << row.name;
            EXPECT_EQ(row.bounds, (graph::Min_Max_Float{0, 1})) << row.name;
        }
    }
    EXPECT_EQ(node_test::row(info, "curr_xform.master_scale").enum_labels.at(0), "× 0.0001");
    // A node added after registration starts from the table defaults: master scale X_1, scale 100,
    // all four masks rendered and 60 fps.
    const auto* import = g.add<Node_Import>();
    EXPECT_EQ(import->curr_xform.master_scale, fumorant_simulator::Master_Scale::X_1);
    EXPECT_EQ(import->curr_xform.scale, 100);
    EXPECT_EQ(import->rendered_masks, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(import->fps, 60);
}

TEST(ExportTables, ParticlesStartWithNoAttribute) {
    node_test::Graph g;
    // The 17 particle rows are all fixed; the node starts with every attribute export off.
    register_exporter<Node_Export_Particles>(g, export_particles_parameters(), 17);
    const auto* p = g.add<Node_Export_Particles>();
    EXPECT_FALSE(p->export_densities || p->export_colors || p->export_ages || p->export_sizes);
    EXPECT_EQ(p->coordinate_system, fumorant_simulator::CoordinateSystem::Z_Up_Right_Handed);
    EXPECT_EQ(p->filename, "$(project)");
    EXPECT_EQ(p->directory, "");
    EXPECT_EQ(p->num_frames, 64);
    EXPECT_EQ(p->stride_frames, 1);
    EXPECT_EQ(p->export_colors_custom_name, "texture");
}

TEST(ExportTables, VdbStartsWithDensityAndFlames) {
    node_test::Graph g;
    // The 31 VDB rows are all fixed; only density and flames are exported at first, under their
    // own names.
    register_exporter<Node_Export_VDB>(g, export_vdb_parameters(), 31);
    const auto* v = g.add<Node_Export_VDB>();
    EXPECT_TRUE(v->export_density && v->export_flames);
    EXPECT_FALSE(v->export_temperature || v->export_fuel || v->export_velocity);
    EXPECT_EQ(v->density_name, "density");
    EXPECT_EQ(v->flames_name, "flames");
    EXPECT_EQ(v->velocity_grid_class, fumorant_simulator::VDB_Grid_Class::Unknown);
    EXPECT_EQ(v->length_units, fumorant_simulator::Length_Units::Meters);
    EXPECT_EQ(v->temperature_range.max, 5000);
    EXPECT_EQ(v->filename, "$(project)");
    EXPECT_EQ(v->directory, "");
}

}  // namespace
