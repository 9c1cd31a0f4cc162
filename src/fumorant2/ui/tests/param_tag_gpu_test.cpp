// The inspector's histogram, ramp, noise preview and vector-field rows, drawn through the
// program's tag dispatch without a simulator; their GPU work is in histogram_gl_test.cpp,
// shader_view_test.cpp and gpu_rows_project_test.cpp.

#include "fumorant2/ui/param_tag_gpu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assetry/assetry.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "taskpool/taskpool.h"
#include "testsupport/temp_dir.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/startup.h"

namespace fumorant2 {
namespace {

// Computes the seed a preview should get: multiply by the constant, keep the low 32 bits, then
// take the top 16 of those. For 5: 5 × 1622647863 = 8113239315, less 2^32 is 3818272019, and
// shifting right by 16 gives 58262.
uint32_t expected_seed(uint64_t seed) { return uint32_t((seed * 1622647863u) % (uint64_t(1) << 32)) >> 16; }

// Fractional, oversized and negative seeds all become an unsigned 32-bit integer before hashing:
// 5.9 truncates to 5, 2^32 + 5 wraps to 5, −1 becomes 0xffffffff, and NaN gives 0.
TEST(Noise_Preview_Params, SeedsWrapAsUnsigned32BitNumbers) {
    EXPECT_EQ(noise_preview_seed(5), expected_seed(5));
    EXPECT_EQ(noise_preview_seed(5), 58262);
    EXPECT_EQ(noise_preview_seed(5.9), expected_seed(5)) << "truncated";
    EXPECT_EQ(noise_preview_seed(4294967296.0 + 5), expected_seed(5));
    EXPECT_EQ(noise_preview_seed(-1), expected_seed(0xffffffffu));
    EXPECT_EQ(noise_preview_seed(std::nan("")), 0);
}

TEST(Noise_Preview_Params, TheFourVolumePreviewsDifferOnlyInTheirIndex) {
    nodes::Node_Volume_Modulation m;
    m.noise_seed = 5, m.noise_octaves = 3, m.noise_lacunarity = 2.5, m.noise_gain = 0.4, m.noise_speed = 0.7,
    m.noise_size = 12;
    const Shader_View_Params first = volume_noise_preview_params(0, m);
    // The ten values run as follows: the hashed seed (58262 for seed 5), the node's octaves,
    // lacunarity and gain, two fixed values 1 and 0, speed and size, the preview index in slot 8,
    // and a final 0.
    EXPECT_EQ(first, (Shader_View_Params{58262, 3, 2.5, 0.4, 1, 0, 0.7, 12, 0, 0}));
    // Previews 1 to 3 hold their index in slot 8. With that slot zeroed they must equal preview 0,
    // so no other value depends on the index.
    for (int64_t k = 1; k < 4; ++k) {
        Shader_View_Params p = volume_noise_preview_params(k, m);
        EXPECT_EQ(p[8], double(k));
        p[8] = 0;
        EXPECT_EQ(p, first);
    }
}

// Puts a recording texture backend over the harness context, so each texture a row's widget
// creates shows up in backend->state.textures for the tests to count and inspect.
struct Gpu_Rows : Tag_Row_Fixture {
    // Non-owning view of scope, set in SetUp.
    testing::Texture_Backend_Scope* backend = nullptr;
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        scope = std::make_unique<testing::Texture_Backend_Scope>(h.ctx());
        backend = scope.get();
    }
    void TearDown() override {
        // The backend scope is destroyed first, in the reverse of SetUp's order, while the context
        // it was built on still exists.
        scope.reset();
        Tag_Row_Fixture::TearDown();
    }
    std::unique_ptr<testing::Texture_Backend_Scope> scope;
};

// Each row gets one frame. It must draw its label and, unless it shares an earlier texture, add a
// texture of the listed width.
TEST_F(Gpu_Rows, LabelsAndWidgetsByNodeTypeAndTag) {
    auto* shading = graph.add<nodes::Node_Shading>();
    auto* vdb = graph.add<nodes::Node_Export_VDB>();
    auto* noise = graph.add<nodes::Node_Shape_Noise>();
    auto* force = graph.add<nodes::Node_Force_Noise>();
    auto* volume = graph.add<nodes::Node_Volume>();
    struct Case {
        graph::Node* node;
        std::string_view tag, label;
        int32_t texture_width;  // of the texture the row's widget makes; 0: it shares one made before
    };
    const Case cases[] = {
        {shading, "#smoke_histogram", "Smoke Histogram", 512},
        {shading, "#temperature_histogram_for_smoke", "Temperature Histogram", 512},
        {shading, "#temperature_histogram_for_flames", "Temperature Histogram", 0},
        {shading, "#fuel_histogram", "Fuel Histogram", 512},
        {shading, "#color_ramp_output_smoke", "Smoke ramp preview", 512},
        {shading, "#color_ramp_output_flames", "Flames ramp preview", 512},
        {vdb, "#density_histogram", "Density Histogram", 0},
        {vdb, "#flames_histogram", "Flames Histogram", 512},
        {noise, "#noise_preview", "Noise preview", 256},
        {force, "#noise_force_preview", "Noise force preview", 256},
        {volume, "#noise_preview_2", "Noise preview", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Counting before the frame lets a row that reuses a texture add nothing, while a row that
        // should make one is still caught.
        const size_t before = backend->state.textures.size();
        frame(c.node, c.tag);
        EXPECT_TRUE(drew(c.label));
        if (c.texture_width == 0) continue;
        ASSERT_GT(backend->state.textures.size(), before) << "the widget made its texture";
        // The newest texture is taken to be this row's.
        EXPECT_EQ(backend->state.textures.back()->width, c.texture_width);
    }
}

// On a shading node the flames histogram tag must yield no rule from the dispatch, and a full
// frame must draw no text and make no texture.
TEST_F(Gpu_Rows, FlamesHistogramOnShadingDrawsNothing) {
    auto* shading = graph.add<nodes::Node_Shading>();
    // The dispatch is called directly inside a bare frame so the rule it returns can be read.
    h.begin_frame({});
    tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
    EXPECT_EQ(param_tag_dispatch(h.ctx(), &host, shading, "#flames_histogram", param_tag_rows()), Tag_Rule::None);
    h.end_frame();
    frame(shading, "#flames_histogram");
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(backend->state.textures.empty());
}

// Ramp textures store 8-bit channels. The dense smoke colour 0.2 becomes 0.2 × 255 = 51 at the
// first pixel. The flames colour 2, 0.5, 0 shows as 255, 127, 0: the 2 is held at the top and
// 127.5 comes out as 127.
TEST_F(Gpu_Rows, TheRampsTakeTheShadingColours) {
    auto* shading = graph.add<nodes::Node_Shading>();
    shading->color_dense_smoke.rgba = {0.2, 0.2, 0.2, 1};
    shading->color_thin_smoke.rgba = {1, 1, 1, 1};
    shading->smoke_R_ramp = shading->smoke_G_ramp = shading->smoke_B_ramp = 1;
    shading->flames_Ramp_color.rgba = {2, 0.5, 0, 1};
    shading->flames_R_ramp = shading->flames_G_ramp = shading->flames_B_ramp = 0;
    frame(shading, "#color_ramp_output_smoke");
    frame(shading, "#color_ramp_output_flames");
    // Textures are in creation order, smoke first and then flames.
    ASSERT_EQ(backend->state.textures.size(), 2u);
    const std::vector<uint8_t>& smoke = backend->state.textures[0]->pixels;
    const std::vector<uint8_t>& flames = backend->state.textures[1]->pixels;
    EXPECT_EQ(smoke[0], 51) << "starts at the dense colour";
    EXPECT_EQ((std::array{flames[0], flames[1], flames[2]}), (std::array<uint8_t, 3>{255, 127, 0}))
        << "exponents 0: the fire colour throughout, bright red kept at 255";
}

// With no filename the stats row shows only a warning, drawn in the style's Attention colour. Once
// the node's fields are filled, the row shows them with the path quoted and the numbers written
// with six decimals.
TEST_F(Gpu_Rows, VectorFieldStatsWarnWithoutAFile) {
    auto* field = graph.add<nodes::Node_Force_Vector_Field>();
    frame(field, "#vf_stats");
    EXPECT_TRUE(drew("No valid .FGA file loaded."));
    const std::optional<tessel::Color> warning = color_of("No valid .FGA file loaded.");
    const tessel::Color attention = h.ctx()->style.color(tessel::Color_Id::Attention);
    ASSERT_TRUE(warning);
    EXPECT_EQ((std::array{warning->r, warning->g, warning->b, warning->a}),
              (std::array{attention.r, attention.g, attention.b, attention.a}));

    field->filename = "/data/wind.fga";
    field->num = {2, 1, 1};
    field->min_bounds = {-50, -50, 0};
    field->max_bounds = {50, 50, 100};
    field->max_magnitude = 5;
    frame(field, "#vf_stats");
    EXPECT_FALSE(drew("No valid .FGA file loaded."));
    for (std::string_view text : {"Loaded filename", "\"/data/wind.fga\"", "Num vectors", "2 x 1 x 1", "Minimum bounds",
                                  "-50.000000 x -50.000000 x 0.000000", "Maximum magnitude", "5.000000"})
        EXPECT_TRUE(drew(text)) << text;
}

// The file row's dialog answers with a preset path.
struct Fake_Dialog {
    // The path the next open-file call returns; when empty, the call returns no path.
    std::optional<std::string> answer;
    // Counts open-file calls, so a test can check that each pick showed the dialog once.
    int opened = 0;
};
// A dialog provider named "fake". Its first callback returns an engaged optional holding nullptr
// and its second does nothing. Its open-file callback reads the user pointer as the Fake_Dialog it
// was registered with, counts the call and returns the preset answer. The last two entries are
// null.
const vfsys::Dialog_Provider fake_provider = {
    "fake", [](vfsys::Context*) -> std::optional<void*> { return nullptr; }, [](void*) {},
    [](void* user, std::string_view, std::string_view, std::string_view,
       std::span<const vfsys::File_Filter>) -> std::optional<std::string> {
        auto* fake = static_cast<Fake_Dialog*>(user);
        ++fake->opened;
        return fake->answer;
    },
    nullptr, nullptr,
};

// Adds a memory-only file system, an asset context and the fake dialog to the row fixture. This
// lets the file row's button open a dialog and load the path it returns.
struct Vector_Field_File_Row : Gpu_Rows {
    void SetUp() override {
        Gpu_Rows::SetUp();
        taskpool::init(&pool);
        vfsys::Init_Options options;
        options.flags = {vfsys::Init_Flag::MEM};
        options.taskpool_ctx = &pool;
        ASSERT_TRUE(vfsys::init(&fs, options));
        {
            // The unlocked registration runs while this guard holds the file system's mount mutex.
            taskpool::Lock_Guard<taskpool::Recursive_Mutex> held(fs.mount_mutex);
            vfsys::register_dialog_unlocked(&fs, &fake_provider, &dialog);
        }
        vfsys::set_dialog_provider(&fs, "fake");
        ASSERT_TRUE(assetry::init(&assets, &pool, &fs));
        h.ctx()->vfsys_ctx = &fs;
        h.ctx()->assetry_ctx = &assets;
        // The vector-field start directory is the temp dir. The hook writes the picked path back
        // for that kind only and ignores the other kinds.
        settings.last_directories[size_t(Last_Directory_Type::Vector_Field)] = dir.path() + "/";
        ui.hooks.set_last_directory = [](Main_Ui* u, Last_Directory_Type kind, std::string_view path) {
            if (kind == Last_Directory_Type::Vector_Field) u->settings->last_directories[size_t(kind)] = path;
        };
    }
    void TearDown() override {
        // The UI context drops both contexts before they are shut down, and shutdown runs in the
        // reverse of init order.
        h.ctx()->vfsys_ctx = nullptr;
        h.ctx()->assetry_ctx = nullptr;
        assetry::fini(&assets);
        vfsys::fini(&fs);
        taskpool::fini(&pool);
        Gpu_Rows::TearDown();
    }
    // Presses the dialog button at the right end of the file row.
    void pick(graph::Node* node, const std::string& path) {
        // The answer is set before the click that opens the dialog.
        dialog.answer = path;
        // One frame is drawn to find, among the context's lookup items, where the file row put its
        // open_finder icon.
        frame(node, "#open_file");
        std::optional<tessel::Rect> button;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Icon && item.str == "open_finder") button = item.rect;
        ASSERT_TRUE(button);
        // Clicks the icon's centre through the frames left_click drives, each of which draws the
        // file row again.
        left_click([&](const tessel_harness::Frame_Input& input) { frame(node, "#open_file", input); },
                   {button->x + button->w / 2, button->y + button->h / 2});
    }

    taskpool::Context pool;
    vfsys::Context fs;
    assetry::Context assets;
    Fake_Dialog dialog;
    testsupport::Temp_Dir dir;
};

// A good file sets the path, the cell counts, a non-zero vector hash and the largest magnitude,
// and records the full path as the last vector-field directory. A file the reader refuses resets
// the node to an empty path and vectors, 1 × 1 × 1 cells, hash 0 and magnitude 0.
TEST_F(Vector_Field_File_Row, APickedFileLoadsAndAFailedOneResetsTheNode) {
    auto* field = graph.add<nodes::Node_Force_Vector_Field>();
    const std::string good = dir.file("wind.fga");
    // Three cell counts, the minimum and maximum bounds, then the two vectors that 2 × 1 × 1 cells
    // call for.
    ASSERT_TRUE(testsupport::write_file(good, "2, 1, 1\n-50, -50, 0\n50, 50, 100\n3, 4, 0\n0, 0.5, 0\n"));
    pick(field, good);
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_EQ(field->filename, good);
    EXPECT_EQ(field->num, (std::array<double, 3>{2, 1, 1}));
    EXPECT_NE(field->vectors_hash, 0);
    EXPECT_NEAR(field->max_magnitude, std::sqrt(26.0), 1e-6) << "the longest of (3, 4, 0, 1) and (0, 0.5, 0, 1)";
    EXPECT_EQ(settings.last_directories[size_t(Last_Directory_Type::Vector_Field)], good);

    // A cell count of 0 is refused by the reader.
    const std::string empty = dir.file("empty.fga");
    ASSERT_TRUE(testsupport::write_file(empty, "0, 4, 4\n-50, -50, 0\n50, 50, 100\n"));
    pick(field, empty);
    // Each pick opens the dialog once, so the count is now 2.
    EXPECT_EQ(dialog.opened, 2);
    EXPECT_TRUE(field->filename.empty());
    EXPECT_TRUE(field->vectors.empty());
    EXPECT_EQ(field->num, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(field->vectors_hash, 0);
    EXPECT_EQ(field->max_magnitude, 0);
}

}  // namespace
}  // namespace fumorant2
