// What a project holds beyond its parameters comes back from its file and reaches the
// simulator: a vector field's vectors, and a camera that an imported file drives.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "assetry/abc/scene_import.h"
#include "assetry/abc/tests/memory_file.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/vector_field_file.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "project_frames.h"
#include "testsupport/temp_dir.h"

namespace fumorant2::testing {
namespace {

using N = fs::Texture_Name;

class Saved_Project : public Project_Frames {
protected:
    // The project written to bytes and read back through the program's loader.
    Project* saved_and_loaded(Small_Default_Project& p) {
        const serialize::Bytes bytes = project_to_bytes(p.project, nullptr);
        const General_Settings general;
        const Project_Services services{.registry = &p.nodes.registry, .general = &general, .default_project = {}};
        const Project_Load load = load_project_from_bytes(services, bytes.span(), nullptr);
        EXPECT_EQ(load.error, serialize::Reader_Error::None);
        return load.project;
    }
    testsupport::Temp_Dir dir;
};

TEST_F(Saved_Project, AVectorFieldKeepsItsVectors) {
    const std::string path = dir.file("field.fga");
    ASSERT_TRUE(testsupport::write_file(path, "2, 1, 1\n-5, -5, 0\n5, 5, 10\n3, 4, 0\n0, 0.5, 0\n"));
    Small_Default_Project p;
    auto* field = p.add<nodes::Node_Force_Vector_Field>();
    nodes::load_vector_field_file(&assets, field, path);
    ASSERT_EQ(field->vectors.size(), 2u);
    field->force_active = true;
    ASSERT_TRUE(link(field, 0, p.sim, "Forces"));

    Project* loaded = saved_and_loaded(p);
    ASSERT_NE(loaded, nullptr);
    auto* loaded_field = graph::find_unique_node_of_type<nodes::Node_Force_Vector_Field>(loaded->graph);
    ASSERT_NE(loaded_field, nullptr);
    EXPECT_EQ(loaded_field->vectors, field->vectors);
    EXPECT_EQ(loaded_field->vectors_hash, field->vectors_hash);

    // The loaded project's setup lays the vectors into the simulator's field texture.
    frame(*loaded, false);
    const fs::Texture_Swap_Chain& texture = fs::chain(ctx, N::Vector_Field);
    ASSERT_EQ(texture.size, (std::array<uint32_t, 3>{2, 1, 1}));
    const std::vector<float> texels = read(N::Vector_Field);
    for (size_t v = 0; v < 2; ++v)
        for (size_t c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(texels[v * 4 + c], field->vectors[v][c]) << v << " " << c;
    delete_project(loaded);
}

// An Alembic archive of one camera under a transform that turns it 30 degrees about x
// and 60 about z and lifts it away from the middle of the grid.
bool write_camera_archive(const std::string& path) {
    using namespace alembic;
    using POD = Plain_Old_Data_Type;
    alembic_test::Memory_File file;
    Writer w;
    if (!writer_init(&w, file.target(), 24, 1)) return false;
    auto prop = [&w](std::string_view name, Property_Type type, Data_Type dt, uint32_t count,
                     std::span<const std::span<const uint8_t>> samples = {}) {
        return writer_add_prop(&w, {.name = name, .type = type, .data_type = dt, .next_sample_index = count,
                                    .samples = samples});
    };
    const Writer_Metadata_Entry xform_md[] = {{"schema", "AbcGeom_Xform_v3"}};
    const Writer_Metadata_Entry camera_md[] = {{"schema", "AbcGeom_Camera_v1"}};
    Writer_Object* top = writer_add_obj(&w, "", {});
    Writer_Object* rig = writer_add_obj(&w, "rig", xform_md);
    Writer_Object* cam = writer_add_obj(&w, "cam", camera_md);
    writer_obj_add_child(top, rig);
    writer_obj_add_child(rig, cam);

    const double a = 30 * M_PI / 180, b = 60 * M_PI / 180;
    // Column-major: Rz(b) * Rx(a), then the translation.
    const double m[16] = {std::cos(b), std::sin(b), 0, 0,
                          -std::sin(b) * std::cos(a), std::cos(b) * std::cos(a), std::sin(a), 0,
                          std::sin(b) * std::sin(a), -std::cos(b) * std::sin(a), std::cos(a), 0,
                          20, -30, 18, 1};
    const uint8_t matrix_op = 0x30;
    const std::span<const uint8_t> vals[] = {{reinterpret_cast<const uint8_t*>(m), sizeof(m)}};
    const std::span<const uint8_t> ops[] = {{&matrix_op, 1}};
    Writer_Property* xf = prop(".xform", Property_Type::Compound, {}, 0);
    writer_obj_add_prop(rig, xf);
    writer_prop_add_prop(xf, prop(".vals", Property_Type::Scalar, {POD::Float64, 16}, 1, vals));
    writer_prop_add_prop(xf, prop(".ops", Property_Type::Scalar, {POD::Uint8, 1}, 1, ops));
    std::vector<double> core(16, 0);
    core[0] = 35;   // focal length
    core[1] = 3.6;  // apertures
    core[3] = 2.4;
    const std::span<const uint8_t> lens[] = {{reinterpret_cast<const uint8_t*>(core.data()), 128}};
    Writer_Property* geom = prop(".geom", Property_Type::Compound, {}, 0);
    writer_obj_add_prop(cam, geom);
    writer_prop_add_prop(geom, prop(".core", Property_Type::Scalar, {POD::Float64, 16}, 1, lens));
    uint64_t group = 0;
    const bool ok = write_object_headers(&w, top, &group) && writer_set_top_object(&w, group);
    writer_destroy(&w);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    return ok && bool(out);
}

// The camera's forward axis as its angles give it.
std::array<double, 3> forward_of_angles(const nodes::Node_Camera& c) {
    const double y = c.yaw * M_PI / 180, p = c.pitch * M_PI / 180;
    return {-std::cos(p) * std::sin(y), std::cos(p) * std::cos(y), std::sin(p)};
}

TEST_F(Saved_Project, AnImportDrivenCameraKeepsItsView) {
    ASSERT_TRUE(alembic::register_abc_reader(&assets));
    const std::string path = dir.file("camera.abc");
    ASSERT_TRUE(write_camera_archive(path));
    Small_Default_Project p;
    auto* import = p.add<nodes::Node_Import>();
    import->filename = path;
    auto* camera = p.find<nodes::Node_Camera>();
    p.project->current_camera_id = camera->id;
    for (int i = 0; i < 60 && import->camera_pins.empty(); ++i) frame(*p.project, false);
    ASSERT_EQ(import->camera_pins.size(), 1u) << "the archive's camera never reached the Import node";
    ASSERT_TRUE(graph::link_pin_if_valid(import->camera_pins[0], graph::find_input_pin_by_label(camera, "Control")));
    settle(*p.project);

    // The stored axes, which the renderer reads, look where the imported camera looks.
    const std::array<double, 3> expected = forward_of_angles(*camera);
    EXPECT_GT(std::abs(expected[0]) + std::abs(expected[2]), 0.1) << "the archive's camera looks along +y";
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(camera->forward[i], expected[i], 1e-4) << i;
    const auto& f = ctx.sim_ctx.cam_f;
    const double length = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(f[i] / length, expected[i], 1e-3) << i;
    const std::vector<float> before = read(N::Render_Final);

    Project* loaded = saved_and_loaded(p);
    ASSERT_NE(loaded, nullptr);
    release_node_assets(ctx.sim_ctx, node_assets);
    state = {};
    auto* loaded_camera = graph::find_unique_node_of_type<nodes::Node_Camera>(loaded->graph);
    auto* loaded_import = graph::find_unique_node_of_type<nodes::Node_Import>(loaded->graph);
    ASSERT_TRUE(loaded_camera && loaded_import);
    for (int i = 0; i < 60 && !(ctx.sim_ctx.models[0] && ctx.sim_ctx.models[0]->uploaded); ++i) frame(*loaded, false);
    settle(*loaded);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(loaded_camera->forward[i], camera->forward[i], 1e-5) << i;
    EXPECT_EQ(read(N::Render_Final), before);
    delete_project(loaded);
}

}  // namespace
}  // namespace fumorant2::testing
