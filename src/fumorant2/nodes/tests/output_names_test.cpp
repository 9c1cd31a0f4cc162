// Output names: the Render node's paths for the templates users type, the frame counts of
// flipbooks, and that names and variables stored in a project keep a path in its folder.

#include <cmath>

#include "fumorant2/nodes/output_names.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace {

using nodes::Caller_Variable;
using nodes::Export_Image_Mode;
using nodes::Node_Render;

const std::vector<Caller_Variable> demo = {{"$(project)", "demo"}};

// Each row sets the filename template, mode and offset on one Render node and asks for the path of
// one row and frame. For example, the first row adds offset 10 to frame 3, giving 13, and turns
// "Render All" into "render_all". Flipbook rows get no frame number. Hash runs pad the frame but
// never cut it, so 123456 stays whole. A template without hashes gets "_" and the frame, and an
// existing trailing underscore is reused.
TEST(OutputNames, RenderPaths) {
    const struct {
        const char* filename;
        Export_Image_Mode mode;
        const char* row;
        int64_t frame;
        // Added to the frame only in Sequence mode and, as the second-to-last row but two shows,
        // not when the frame is below 0.
        double offset;
        const char* expected;
    } cases[] = {
        {"$(project)_$(safename)", Export_Image_Mode::Sequence, "Render All", 3, 10, "out/demo_render_all_13.png"},
        {"$(project)_$(safename)", Export_Image_Mode::Flipbook, "Render All", 3, 0, "out/demo_render_all.png"},
        {"$(colrow)", Export_Image_Mode::Flipbook, "Render All", 1, 0, "out/8x8.png"},
        {"shot_####", Export_Image_Mode::Sequence, "Alpha", 12, 0, "out/shot_0012.png"},
        {"shot_####", Export_Image_Mode::Sequence, "Alpha", 123456, 0, "out/shot_123456.png"},
        {"a##_b##", Export_Image_Mode::Sequence, "Alpha", 5, 0, "out/a05_b05.png"},
        {"a##_b##", Export_Image_Mode::Sequence, "Alpha", 123, 0, "out/a123_b123.png"},
        {"shot_", Export_Image_Mode::Sequence, "Alpha", 4, 0, "out/shot_4.png"},
        {"shot", Export_Image_Mode::Sequence, "Alpha", 4, 0, "out/shot_4.png"},
        {"$(camera)", Export_Image_Mode::Flipbook, "Alpha", 1, 0, "out/$(camera).png"},
        {"shot_", Export_Image_Mode::Sequence, "Alpha", -1, 10, "out/shot_-1.png"},  // no offset below 0
        {"$(name)_$(safenode)", Export_Image_Mode::Flipbook, "Smoke Mask", 1, 0, "out/Smoke Mask_render.png"},
        {"$(name)", Export_Image_Mode::Flipbook, "$(project)", 1, 0, "out/demo.png"},  // rows expand first
    };
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    // Every expected path starts with this folder.
    r->directory = "out";
    for (const auto& c : cases) {
        r->filename = c.filename;
        r->export_mode = c.mode;
        r->numbering_offset = c.offset;
        // The row is passed by pointer, so it is kept in a local that lives through the call.
        const std::string row = c.row;
        EXPECT_EQ(nodes::node_render_get_filename(r, &row, c.frame, demo), c.expected) << c.filename << " " << c.frame;
    }
    // Export_Image_Mode and offset still hold the last row's Flipbook and 0, so no frame number is
    // added. With a null row, $(safename) and $(node) stay as typed.
    r->filename = "$(safename)_$(node)";
    EXPECT_EQ(nodes::node_render_get_filename(r, nullptr, 1, demo), "out/$(safename)_$(node).png");
    r->file_type = nodes::Exported_Image_File_Type::Exr;
    // Hashes in the folder take the frame too: 7 under "##" gives "out_07". The Exr file type
    // changes the extension to ".exr".
    r->directory = "out_##";
    r->export_mode = Export_Image_Mode::Sequence;
    r->filename = "x";
    EXPECT_EQ(nodes::node_render_get_filename(r, nullptr, 7, demo), "out_07/x.exr");
}

TEST(OutputNames, AConnectedCameraNamesThePath) {
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    auto* camera = p.add<nodes::Node_Camera>();
    // The camera's label is set after linking and is still used, so the name is read when the path
    // is built.
    test_nodes::link(camera, 0, r->inputs[0]);
    camera->label = "Top View";
    r->directory = "out";
    r->filename = "$(camera)-$(safecamera)";
    const std::string row = "Alpha";
    EXPECT_EQ(nodes::node_render_get_filename(r, &row, 1, demo), "out/Top View-top_view.png");
}

// Row texts and variables marked true in their third field are reduced to plain names, so the path
// ends under "out". "../../x" becomes "x", "/etc/y" becomes "etc_y", backslashes count as
// separators, and a lone ".." leaves nothing.
TEST(OutputNames, StoredNamesStayInsideTheFolder) {
    const struct {
        const char* row;
        const char* filename;
        std::vector<Caller_Variable> variables;
        const char* expected;
    } cases[] = {
        {"../../x", "$(name)", demo, "out/x.png"},
        {"/etc/y", "$(name)", demo, "out/etc_y.png"},
        {"a\\..\\b", "$(name)", demo, "out/a_b.png"},
        {"Alpha", "$(user)_a", {{"$(user)", "..", true}}, "out/_a.png"},
        {"Alpha", "$(user)", {{"$(user)", "../../../tmp/evil", true}}, "out/tmp_evil.png"},
        // Values the program makes, such as the project's folder, are paths already.
        {"Alpha", "$(dir)/a", {{"$(dir)", "sub/dir"}}, "out/sub/dir/a.png"},
    };
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    r->directory = "out";
    for (const auto& c : cases) {
        r->filename = c.filename;
        const std::string row = c.row;
        const std::string path = nodes::node_render_get_filename(r, &row, 1, c.variables);
        EXPECT_EQ(path, c.expected) << c.row;
        // Each result must also pass path_is_inside, so the string and the folder rule are checked
        // together.
        EXPECT_TRUE(nodes::path_is_inside("out", path)) << path;
    }
}

// The root itself is not inside, "." and ".." segments are resolved before comparing, a trailing
// slash on the root makes no difference, and "out2" or "outside" do not count as inside "out" even
// though they share its first letters.
TEST(OutputNames, PathIsInside) {
    const struct {
        const char* root;
        const char* path;
        bool inside;
    } cases[] = {
        {"out", "out/a.png", true},       {"out", "out/./a/../b.png", true}, {"out/", "out/a.png", true},
        {"out", "out/../z", false},       {"out", "out", false},             {"out", "outside/a.png", false},
        {"out", "/etc/passwd", false},    {"/data/out", "/data/out/a", true}, {"/data/out", "/data/x/../out/a", true},
        {"/data/out", "/data/out2/a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(nodes::path_is_inside(c.root, c.path), c.inside) << c.root << " " << c.path;
}

// replace_keys_repeated runs the list again over its own result. A key whose value holds itself
// gains one "x" per pass and stops after eight passes. replace_keys_once makes one pass, so
// "[$(b)]" still gets $(b) replaced because that key comes later in the list.
TEST(OutputNames, KeyReplacement) {
    const std::vector<nodes::Key_Value> self = {{"$(v)", "x$(v)"}};
    EXPECT_EQ(nodes::replace_keys_repeated("$(v)", self), "xxxxxxxx$(v)");
    EXPECT_EQ(nodes::replace_keys_once("$(v)", self), "x$(v)");
    const std::vector<nodes::Key_Value> chain = {{"$(a)", "[$(b)]"}, {"$(b)", "b"}};
    EXPECT_EQ(nodes::replace_keys_once("$(a)$(a)", chain), "[b][b]");
    EXPECT_EQ(nodes::replace_keys_once("$(b)$(a)", chain), "b[b]");  // keys in list order
    EXPECT_EQ(nodes::replace_keys_once("$(missing)", chain), "$(missing)");
}

// Flipbook counts are capped at 64, and NaN also gives 64. With the cached flag set, the cached
// grid's 3 × 4 = 12 frames are used instead of the 10 asked for. In Sequence mode, 100.5 gives
// 101.
TEST(OutputNames, FrameCounts) {
    const struct {
        Export_Image_Mode mode;
        double asked;
        bool cached;
        double expected;
    } cases[] = {
        {Export_Image_Mode::Flipbook, 100, false, 64}, {Export_Image_Mode::Flipbook, 10, false, 10},
        {Export_Image_Mode::Flipbook, 10, true, 12},   {Export_Image_Mode::Sequence, 100.5, false, 101},
        {Export_Image_Mode::Flipbook, NAN, false, 64},
    };
    test_nodes::Project p;
    auto* r = p.add<Node_Render>();
    r->cached_sizes.flipbook_col_row = {3, 4};
    for (const auto& c : cases) {
        r->export_mode = c.mode;
        r->unbounded_num_frames = c.asked;
        EXPECT_EQ(nodes::node_render_get_num_frames(r, c.cached), c.expected) << c.asked << " " << c.cached;
    }
}

// Without hashes, "_N" goes before the extension, or at the end when there is none. Hash runs are
// zero-padded to their width. A negative number is written as is: -5 under "##" gives "-5".
TEST(OutputNames, FrameNumberSubstitution) {
    const struct {
        const char* path;
        int64_t number;
        const char* expected;
    } cases[] = {
        {"out/smoke.png", 7, "out/smoke_7.png"},     {"out/smoke_.png", 7, "out/smoke_7.png"},
        {"out/smoke_####.png", 7, "out/smoke_0007.png"}, {"a#b##.png", 123, "a123b123.png"},
        {"noext", 3, "noext_3"},                     {"f_##.png", -5, "f_-5.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(nodes::substitute_frame_number(c.path, c.number), c.expected) << c.path;
}

}  // namespace
