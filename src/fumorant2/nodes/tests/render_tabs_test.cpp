// The Render node's parameter table and tabs: the values a new node exports with, the
// bounds that hold, and the entries each tab lists for the rows and sizes it has.

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace {

using nodes::Capture_Type;
using nodes::Node_Render;
using Entries = std::vector<std::string>;

TEST(RenderTable, NewNodeExportsAPngFlipbook) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    const auto& params = r->info->parameters;
    // 60 parameters, running from expanded first to the per-direction six point flag last.
    ASSERT_EQ(params.size(), 60u);
    EXPECT_EQ(params.front().name, "expanded");
    EXPECT_EQ(params.back().name, "render.six_point.six_points_per_direction_params");
    // Every parameter is fixed except expanded and file_type.
    for (const auto& row : params)
        EXPECT_EQ(row.fixed, row.name != "expanded" && row.name != "file_type") << row.name;

    EXPECT_EQ(r->export_mode, nodes::Export_Image_Mode::Flipbook);
    // An 8 × 8 grid of 256-pixel sprites fills a 2048-pixel flipbook, and 64 frames fill its 64
    // cells.
    EXPECT_EQ(r->sizes.flipbook_col_row, (std::array<graph::Integer, 2>{8, 8}));
    EXPECT_EQ(r->sizes.sprite_size.width, 256);
    EXPECT_EQ(r->sizes.flipbook_size.height, 2048);
    EXPECT_EQ(r->unbounded_num_frames, 64);
    EXPECT_EQ(r->first_frame, 0);
    EXPECT_EQ(r->stride_frames, 1);
    EXPECT_EQ(r->file_type, nodes::Exported_Image_File_Type::Png);
    EXPECT_EQ(r->filename, "$(project)_$(safename)");
    EXPECT_EQ(r->directory, "");
    EXPECT_EQ(r->render.common.emissive_alpha_mode, fumorant_simulator::Emissive_Alpha_Mode::Black_To_Alpha);
    EXPECT_EQ(r->render.six_point.six_points_density_boost, 0);
    EXPECT_EQ(r->render.normal.normal_density_boost, 150);
    // The id is an index into the parameter list, so params[38] is this parameter, with an
    // exponent of 3.
    EXPECT_EQ(p.id(r, "render.derivative_normal.derivative_normal_med"), 38);
    EXPECT_EQ(params[38].exponent, 3.0);
}

// Each case enters one value and checks what the enforced bounds keep. Flipbook size is held to
// 1..16384, sprite size and grid to at least 1, and blur radius to at most 8. A negative first
// frame, a grid of 40 and 1000 frames pass unchanged.
TEST(RenderTable, EnteredValuesHoldToTheEnforcedBounds) {
    const struct {
        const char* key;
        double entered, kept;
    } cases[] = {
        {"sizes.flipbook_size", 20000, 16384},
        {"sizes.flipbook_size", 0, 1},
        {"sizes.sprite_size", 0, 1},
        {"sizes.flipbook_col_row", 40, 40},
        {"sizes.flipbook_col_row", 0, 1},
        {"first_frame", -3, -3},
        {"unbounded_num_frames", 1000, 1000},
        {"render.motion_vector.outer_blur_radius", 20, 8},
    };
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    for (const auto& c : cases) {
        // p.id gives the parameter's index in the node's table.
        const auto& info = r->info->parameters[size_t(p.id(r, c.key))];
        EXPECT_EQ(test_nodes::held_to_enforced_bounds(info, c.entered), c.kept) << c.key << " " << c.entered;
    }
}

TEST(RenderTabs, SixPointSettingsAreListedOnce) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // One Sixpoint_BBF row and two Sixpoint_TLR rows share a single block of six point settings,
    // and the Depth row adds its min and max. Each block follows a #space after the common
    // entries.
    nodes::node_render_add_row(r, Capture_Type::Sixpoint_BBF, false);
    nodes::node_render_add_row(r, Capture_Type::Sixpoint_TLR, false);
    nodes::node_render_add_row(r, Capture_Type::Sixpoint_TLR, false);
    nodes::node_render_add_row(r, Capture_Type::Depth, false);
    const Entries common = {"render.common.blend_mode",
                            "render.common.invert_render_alpha",
                            "render.common.shapes_rendering",
                            "render.common.shapes_masking",
                            "render.common.invert_shapes_alpha",
                            "render.common.volume_occludes_particles",
                            "render.common.particles_occlude_volume",
                            "render.common.render_volume",
                            "render.common.render_particles"};
    Entries expected = common;
    expected.insert(expected.end(), {"#space", "render.depth.depth_min", "render.depth.depth_max", "#space",
                                     "render.six_point.six_points_world_space",
                                     "render.six_point.six_points_black_background",
                                     "render.six_point.six_points_density_boost",
                                     "render.six_point.six_points_exposure", "render.six_point.six_points_gamma",
                                     "render.six_point.six_points_blacks", "render.six_point.six_points_whites",
                                     "render.six_point.six_points_per_direction_params",
                                     "render.six_point.six_points_global_att_pc"});
    EXPECT_EQ(test_nodes::entries(r, "Render Settings"), expected);

    // Per-direction parameters take out the single global attenuation entry and end the list with
    // three directional ones. Straight_Alpha blending adds the emissive alpha mode right after the
    // blend mode.
    r->render.six_point.six_points_per_direction_params = true;
    r->render.common.blend_mode = fumorant_simulator::Blend_Mode::Straight_Alpha;
    const Entries tail = {"#space",
                          "render.six_point.six_points_global_att_pc_dn",
                          "render.six_point.six_points_global_att_pc_bk",
                          "render.six_point.six_points_global_att_pc_fr"};
    const Entries got = test_nodes::entries(r, "Render Settings");
    EXPECT_EQ(got[1], "render.common.emissive_alpha_mode");
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(Entries(got.end() - 4, got.end()), tail);
    EXPECT_EQ(std::count(got.begin(), got.end(), "render.six_point.six_points_global_att_pc"), 0);
}

TEST(RenderTabs, FlipbookWarnsWhenFramesDoNotFit) {
    const struct {
        double frames;
        bool warns;
    } cases[] = {{100, true}, {64, false}, {10, false}};
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // An 8 × 8 flipbook holds 64 frames. 100 does not fit, so the frame entry becomes an attention
    // entry; 64 and 10 fit and list the entry plainly.
    for (const auto& c : cases) {
        r->unbounded_num_frames = c.frames;
        const Entries e = test_nodes::entries(r, "Export");
        EXPECT_EQ(std::count(e.begin(), e.end(), "unbounded_num_frames"), c.warns ? 0 : 1) << c.frames;
        EXPECT_EQ(std::count_if(e.begin(), e.end(),
                                [](const std::string& s) { return s.starts_with("#attention unbounded_num_frames "); }),
                  c.warns ? 1 : 0)
            << c.frames;
    }
    // In sequence mode, 100 frames bring no warning, and the sprite size takes the place of the
    // flipbook size and grid.
    r->export_mode = nodes::Export_Image_Mode::Sequence;
    r->unbounded_num_frames = 100;
    EXPECT_EQ(test_nodes::entries(r, "Export"),
              (Entries{"export_mode", "sizes.sprite_size", "#space", "first_frame", "unbounded_num_frames",
                       "stride_frames", "numbering_offset", "absolute_frames", "#space", "#filepath", "#export_now"}));
}

TEST(RenderTabs, ACameraOfAnotherAspectGetsAttention) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    auto* camera = p.add<nodes::Node_Camera>();
    // The camera's output 0 feeds the Render node's first input, and the tabs compare its aspect
    // with the export size.
    test_nodes::link(camera, 0, r->inputs[0]);
    // The camera's own Display tab warns too, without its name.
    const auto display_entry = [&] { return test_nodes::entries(camera, "Display")[2]; };
    const std::string display_warning =
        "#attention display_resolution Camera's aspect ratio does not match Render node's aspect ratio";
    // A new camera and the square 2048 flipbook of 8 × 8 cells share an aspect, so neither tab
    // warns.
    EXPECT_EQ(test_nodes::entries(r, "Export")[1], "sizes.flipbook_size");  // both square
    EXPECT_EQ(display_entry(), "display_resolution");

    // A 2:1 camera against square 256 × 256 cells warns in both tabs, and the Render tab names the
    // camera by its label.
    camera->display_resolution = {512, 256};
    camera->label = "Hero";
    const Entries flipbook = test_nodes::entries(r, "Export");
    EXPECT_EQ(flipbook[1], "#attention sizes.flipbook_size Hero's aspect ratio does not match Render node's aspect ratio");
    EXPECT_EQ(flipbook[2], "sizes.flipbook_col_row");
    EXPECT_EQ(flipbook[3], "#flipbook_col_row");
    EXPECT_EQ(display_entry(), display_warning);

    // 2048 / 4 = 512 wide and 2048 / 8 = 256 tall, a 2:1 cell that matches the camera, so both
    // warnings clear.
    r->sizes.flipbook_col_row = {4, 8};  // cells of 512 by 256
    EXPECT_EQ(test_nodes::entries(r, "Export")[1], "sizes.flipbook_size");
    EXPECT_EQ(display_entry(), "display_resolution");

    // A sequence compares the camera with the square 256 sprite, 1:1 against 2:1. With no label,
    // the warning says Camera.
    r->export_mode = nodes::Export_Image_Mode::Sequence;
    camera->label.clear();
    EXPECT_EQ(test_nodes::entries(r, "Export")[1],
              "#attention sizes.sprite_size Camera's aspect ratio does not match Render node's aspect ratio");
}

TEST(RenderTabs, OnlyTheThreeTabNamesListEntries) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // Render Passes lists only the capture-type table.
    EXPECT_EQ(test_nodes::entries(r, "Render Passes"), Entries{"#capture_types"});
    // Tab names match exactly, so case, wording and a trailing space all count.
    for (const char* tab : {"export", "RENDER PASSES", "Controls", "", "Render Settings "})
        EXPECT_TRUE(test_nodes::entries(r, tab).empty()) << tab;
}

}  // namespace
