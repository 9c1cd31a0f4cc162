// Output paths, the path check of export start and the overwrite check.

#include <gtest/gtest.h>

#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/tests/export_fixture.h"

namespace {

using export_test::Export_Fixture;

TEST(ExportPaths, PathCheck) {
    Export_Fixture f;
    const struct {
        std::string path;
        bool valid;
    } cases[] = {
        {f.dir.file("smoke_0000.vdb"), true},
        {f.dir.file("smoke?.vdb"), false},
        {"C:/out/smoke.vdb", true},  // the drive is dropped before the search
        {"C:/out/a:b.vdb", false},
        {"\\\\?\\out\\smoke.vdb", true},
        {"\\\\.\\out\\smoke.vdb", true},
        {"\\\\?\\C:\\out\\smoke.vdb", false},  // the drive comes first, so this one stays
        {"out/a*b.vdb", false},
        {"out/a\"b.vdb", false},
        {"out/a<b.vdb", false},
        {"out/a>b.vdb", false},
        {"out/a|b.vdb", false},
        {"nomount://smoke.vdb", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fumorant2::export_path_is_valid(&f.files, c.path), c.valid) << c.path;
}

// Host variables ($(project) → demo) and the row's destination name ($(name)) fill the pattern,
// and ## pads the frame to two digits, 7 → 07. A particle frame of -1 adds no frame suffix, while
// frame 3 adds an unpadded _3. A row past the last, or a node that exports nothing, gives an empty
// string.
TEST(ExportPaths, FileNamesOfEachKind) {
    Export_Fixture f;
    // The host's user pointer is ignored; the one variable maps $(project) to demo.
    f.ctx.host.path_variables = [](void*) {
        return std::vector<nodes::Caller_Variable>{{"$(project)", "demo"}};
    };
    f.render->filename = "$(project)_$(name)_##";
    f.render->export_mode = nodes::Export_Image_Mode::Sequence;
    const struct {
        graph::Node* node;
        int64_t frame, row;
        std::string expected;
    } cases[] = {
        {f.vdb, 0, 0, f.dir.file("volume_0000.vdb")},
        {f.particles, -1, 0, f.dir.file("points.abc")},
        {f.particles, 3, 0, f.dir.file("points_3.abc")},
        {f.render, 7, 0, f.dir.file("demo_Render All_07.png")},
        {f.render, 7, 1, f.dir.file("demo_Alpha_07.png")},
        {f.render, 7, 2, ""},  // no such row
        {f.scene, 0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fumorant2::get_export_node_filename(f.ctx.host, c.node, c.frame, c.row), c.expected) << c.expected;
}

// Each case uses an empty temp dir with at most one file. A prompt is expected only when that file
// is the first one some listed node would write: frame 0 of the VDB node, or frame 7 with absolute
// frames; Render All.png for the flipbook Render node, whose first row alone is checked;
// points_0.abc for the particle node, or points.abc in single-file mode.
TEST(ExportPaths, OverwriteCheckLooksAtTheFirstFileOfEachNode) {
    Export_Fixture f;
    f.render->filename = "$(name)";
    f.render->export_mode = nodes::Export_Image_Mode::Flipbook;
    nodes::node_render_add_row(f.render, nodes::Capture_Type::Smoke, false);  // a third row
    f.vdb->first_frame = 7;
    const struct {
        const char* existing;
        bool absolute_frames;
        bool single_file;
        bool prompts;
    } cases[] = {
        {nullptr, false, false, false},
        {"volume_0000.vdb", false, false, true},
        {"volume_0000.vdb", true, false, false},  // absolute frames start at the first frame
        {"volume_0007.vdb", true, false, true},
        {"volume_0001.vdb", false, false, false},  // later frames are not looked at
        {"Alpha.png", false, false, false},        // only the first row of a Render node
        {"Render All.png", false, false, true},
        {"points.abc", false, false, false},
        {"points_0.abc", false, false, true},
        {"points.abc", false, true, true},  // the one file of a single-file node
        {"points_0.abc", false, true, false},
    };
    for (const auto& c : cases) {
        testsupport::Temp_Dir dir;
        f.render->directory = f.vdb->directory = f.particles->directory = dir.path();
        f.vdb->absolute_frames = c.absolute_frames;
        f.particles->single_file = c.single_file;
        if (c.existing != nullptr) {
            ASSERT_TRUE(testsupport::write_file(dir.file(c.existing), "x"));
        }
        // Cleared so an empty title means no prompt was shown.
        f.dialog = {};
        std::vector<graph::Node*> list = {f.scene, f.render, f.vdb, f.particles};
        // True means the start may go on without asking.
        const bool clear = fumorant2::confirm_overwrite(&f.ctx, list, fumorant2::resume_pending_export);
        EXPECT_EQ(clear, !c.prompts) << (c.existing ? c.existing : "none");
        EXPECT_EQ(f.dialog.title, c.prompts ? "Files will be overwritten" : "");
        if (c.prompts) {
            EXPECT_EQ(f.dialog.icon, "popup_warning");
            EXPECT_EQ(f.dialog.buttons, (std::vector<std::string>{"Overwrite", "Cancel", "Disable Warning"}));
        }
    }
}

}  // namespace
