/*
 * Tests for the export-path rows of the Render, VDB and Particles nodes. They cover the template
 * variables offered in the directory and filename menus for each node type, file type, EXR type
 * and mode, and the Render default filename that follows a change of type. They also cover the
 * example filename of the first frame, and the Export Now, Open Folder and folder-picker buttons.
 * Export_Rows adds one node of each kind to the Tag_Row_Fixture graph. Export_Buttons adds a task
 * pool and an in-memory file system with a fake folder dialog, and replaces the Main_Ui hooks with
 * lambdas that record into file-scope vectors. Those vectors, and the fake dialog's state, are
 * cleared in each SetUp.
 */
#include "fumorant2/ui/export_path_rows.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/ui/tests/tag_row_fixture.h"
#include "graph/safe_name.h"
#include "taskpool/taskpool.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/startup.h"

namespace fumorant2 {
namespace {

using nodes::EXR_Type;
using nodes::Export_Image_Mode;
using nodes::Exported_Image_File_Type;

// Caller variables used for substitution in the examples; "$(project)" becomes "demo" in each
// expected value.
const std::vector<nodes::Caller_Variable> variables = {
    {"$(project)", "demo"}, {"$(projectdir)", "/work/p"}, {"$(date)", "2026-12-14"}};

// Only the labels are compared, in menu order.
std::vector<std::string> labels(const std::vector<Export_Template>& entries) {
    std::vector<std::string> out;
    for (const Export_Template& e : entries) out.push_back(e.label);
    return out;
}

// Every menu in the cases starts with these four entries, in this order.
const std::vector<std::string> common = {"$(project)", "$(projectdir)", "$(variation)", "$(date)"};
// Frame-number padding offered only in filename menus of numbered output, never in flipbook ones.
const std::vector<std::string> padding = {"####a", "#####b", "######c", "#######d"};

// Concatenates in the order given: join({common, named}) yields six labels.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Export_Rows : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        // A new Render node already has rows; the tests assert this before using them.
        render = graph.add<nodes::Node_Render>();
        vdb = graph.add<nodes::Node_Export_VDB>();
        particles = graph.add<nodes::Node_Export_Particles>();
    }
    nodes::Node_Render* render = nullptr;
    nodes::Node_Export_VDB* vdb = nullptr;
    nodes::Node_Export_Particles* particles = nullptr;
};

TEST_F(Export_Rows, TemplateMenusFollowTheNodeTypeAndMode) {
    ASSERT_FALSE(render->rows.empty());
    // A name with a space and "&" makes the "$(name)" and "$(safename)" examples differ.
    render->rows.front()->dst.name = "Fire & Smoke";
    const std::vector<std::string> named = {"$(name)", "$(safename)"};
    struct Case {
        const char* name;
        graph::Node* node;
        Exported_Image_File_Type file_type;
        EXR_Type exr_type;
        Export_Image_Mode mode;
        std::vector<std::string> directory_menu, filename_menu;
    };
    // "$(name)" and "$(safename)" appear only where each pass gets its own file (PNG, single-layer
    // EXR). Flipbook mode offers "$(colrow)" in both menus instead of padding. VDB and Particles
    // get the common entries plus padding.
    const Case cases[] = {
        {"png sequence", render, Exported_Image_File_Type::Png, EXR_Type::Multi_Layer, Export_Image_Mode::Sequence,
         join({common, named}), join({common, named, padding})},
        {"png flipbook", render, Exported_Image_File_Type::Png, EXR_Type::Single_Layer, Export_Image_Mode::Flipbook,
         join({common, named, {"$(colrow)"}}), join({common, named, {"$(colrow)"}})},
        {"exr single layer", render, Exported_Image_File_Type::Exr, EXR_Type::Single_Layer,
         Export_Image_Mode::Sequence, join({common, named}), join({common, named, padding})},
        {"exr multi layer", render, Exported_Image_File_Type::Exr, EXR_Type::Multi_Layer, Export_Image_Mode::Sequence,
         common, join({common, padding})},
        {"exr multi part flipbook", render, Exported_Image_File_Type::Exr, EXR_Type::Multi_Part,
         Export_Image_Mode::Flipbook, join({common, {"$(colrow)"}}), join({common, {"$(colrow)"}})},
        {"vdb", vdb, {}, {}, {}, common, join({common, padding})},
        {"particles", particles, {}, {}, {}, common, join({common, padding})},
    };
    // The fractional row count 7.6 must show as 8 in the "$(colrow)" example checked below.
    render->sizes.flipbook_col_row = {8, 7.6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render->file_type = c.file_type;
        render->exr_type = c.exr_type;
        render->export_mode = c.mode;
        // The second argument selects the menu: false gives the directory menu, true the filename
        // menu.
        EXPECT_EQ(labels(export_path_templates(c.node, false, variables)), c.directory_menu);
        const std::vector<Export_Template> filename_menu = export_path_templates(c.node, true, variables);
        EXPECT_EQ(labels(filename_menu), c.filename_menu);
        for (const Export_Template& e : filename_menu) {
            if (e.label == "$(colrow)") { EXPECT_EQ(e.example, "8x8"); }
            // Named entries get an "eg. " prefix, while project and date entries show the bare
            // variable value.
            if (e.label == "$(safename)") { EXPECT_EQ(e.example, "eg. " + graph::safe_name("Fire & Smoke")); }
            if (e.label == "$(name)") { EXPECT_EQ(e.example, "eg. Fire & Smoke"); }
            if (e.label == "$(project)") { EXPECT_EQ(e.example, "demo"); }
            if (e.label == "$(date)") { EXPECT_EQ(e.example, "2026-12-14"); }
            // What a click inserts need not equal the label.
            if (e.label == "#####b") { EXPECT_EQ(e.insert, "##"); }
        }
    }
    // Without rows "$(name)" stands for the pass every Render node starts with.
    for (auto& row : render->rows) nodes::node_render_free_row(std::move(row));
    render->rows.clear();
    render->file_type = Exported_Image_File_Type::Png;
    // Index 4 is "$(name)", right after the four common entries. With no rows, its example falls
    // back to the default pass name.
    EXPECT_EQ(export_path_templates(render, false, variables)[4].example, "eg. Render All");
}

// The default filename is "$(project)_$(safename)" where each pass gets a file, and "$(project)"
// for multi-layer and multi-part EXR. The swap replaces the name only when it equals the old
// type's default. A user-edited name, or a change between types with the same default, leaves it
// as it is.
TEST(Render_Default_Name, FollowsTheTypeOnlyWhileItIsTheDefault) {
    struct Case {
        const char* name;
        std::string before;
        Exported_Image_File_Type file_type_before, file_type_after;
        EXR_Type exr_before, exr_after;
        std::string after;
    };
    const Case cases[] = {
        {"png to multi-part exr", "$(project)_$(safename)", Exported_Image_File_Type::Png,
         Exported_Image_File_Type::Exr, EXR_Type::Multi_Part, EXR_Type::Multi_Part, "$(project)"},
        {"and back to png", "$(project)", Exported_Image_File_Type::Exr, Exported_Image_File_Type::Png,
         EXR_Type::Multi_Part, EXR_Type::Multi_Part, "$(project)_$(safename)"},
        {"single to multi layer", "$(project)_$(safename)", Exported_Image_File_Type::Exr,
         Exported_Image_File_Type::Exr, EXR_Type::Single_Layer, EXR_Type::Multi_Layer, "$(project)"},
        {"multi layer to multi part", "$(project)", Exported_Image_File_Type::Exr, Exported_Image_File_Type::Exr,
         EXR_Type::Multi_Layer, EXR_Type::Multi_Part, "$(project)"},
        {"a name the user changed", "$(project)_$(safename)_v2", Exported_Image_File_Type::Png,
         Exported_Image_File_Type::Exr, EXR_Type::Multi_Part, EXR_Type::Multi_Part, "$(project)_$(safename)_v2"},
        {"png to tga", "$(project)_$(safename)", Exported_Image_File_Type::Png, Exported_Image_File_Type::Tga,
         EXR_Type::Multi_Part, EXR_Type::Multi_Part, "$(project)_$(safename)"},
    };
    test_nodes::Project graph;
    auto* render = graph.add<nodes::Node_Render>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node holds the new type, and the call gets the old one to compare the filename with.
        render->filename = c.before;
        render->file_type = c.file_type_after;
        render->exr_type = c.exr_after;
        render_default_name_swap(render, c.file_type_before, c.exr_before);
        EXPECT_EQ(render->filename, c.after);
    }
}

TEST_F(Export_Rows, TheExampleIsTheFileNameOfFrameOneOrOfTheSingleFile) {
    vdb->directory = "mem:///out";
    vdb->filename = "smoke_####";
    // "####" becomes frame 1 padded to four digits, and the node's extension is appended.
    EXPECT_EQ(export_example_filename(vdb, variables), "smoke_0001.vdb");
    particles->directory = "mem:///out";
    particles->filename = "sparks_####";
    // The same name with and without single_file: only the numbered form may carry "0001".
    particles->single_file = false;
    const std::optional<std::string> numbered = export_example_filename(particles, variables);
    particles->single_file = true;
    const std::optional<std::string> single = export_example_filename(particles, variables);
    ASSERT_TRUE(numbered && single);
    EXPECT_NE(numbered->find("0001"), std::string::npos) << *numbered;
    EXPECT_EQ(single->find("0001"), std::string::npos) << *single;

    render->directory = "mem:///out";
    render->filename = "$(project)_$(safename)";
    render->export_mode = Export_Image_Mode::Sequence;
    render->file_type = Exported_Image_File_Type::Png;
    ASSERT_FALSE(render->rows.empty());
    render->rows.front()->dst.name = "Render All";
    // Without "#" in the name the number comes before the extension, unpadded.
    EXPECT_EQ(export_example_filename(render, variables), "demo_" + graph::safe_name("Render All") + "_1.png");
    // None without a file name, nor for a Render node without rows.
    vdb->filename.clear();
    EXPECT_FALSE(export_example_filename(vdb, variables));
    for (auto& row : render->rows) nodes::node_render_free_row(std::move(row));
    render->rows.clear();
    EXPECT_FALSE(export_example_filename(render, variables));
}

// What the rows asked of the program.
std::vector<std::vector<graph::Node*>> exported;
std::vector<std::string> opened_folders;
std::vector<std::pair<Last_Directory_Type, std::string>> remembered;
// Returned by the open-folder hook; a non-empty string makes the UI report a failure.
std::string open_failure;

// Scripted folder dialog: each call records its title and start folder and returns answer, where
// nullopt acts as a cancel.
struct Fake_Dialog {
    std::optional<std::string> answer;
    std::vector<std::string> start_dirs;
    std::vector<std::string> titles;
};
Fake_Dialog dialog;

// Registered under the name "fake"; only the last entry does work, through the file-scope dialog
// object.
const vfsys::Dialog_Provider fake_dialog_provider = {
    "fake", [](vfsys::Context*) -> std::optional<void*> { return nullptr; }, [](void*) {}, nullptr, nullptr,
    [](void*, std::string_view title, std::string_view dir) {
        dialog.titles.emplace_back(title);
        dialog.start_dirs.emplace_back(dir);
        return dialog.answer;
    },
};

// The rows with the program's hooks recorded and a file system whose folder dialog is fake.
struct Export_Buttons : Export_Rows {
    void SetUp() override {
        Export_Rows::SetUp();
        exported.clear();
        opened_folders.clear();
        remembered.clear();
        open_failure.clear();
        dialog = {};
        taskpool::init(&pool);
        vfsys::Init_Options options;
        options.flags = {vfsys::Init_Flag::MEM, vfsys::Init_Flag::EXE};
        options.taskpool_ctx = &pool;
        ASSERT_TRUE(vfsys::init(&fs, options));
        {
            // mount_mutex is held around the registration, which the function's name says it does
            // not lock itself.
            taskpool::Lock_Guard<taskpool::Recursive_Mutex> held(fs.mount_mutex);
            vfsys::register_dialog_unlocked(&fs, &fake_dialog_provider, nullptr);
        }
        // Selected by name, so this must follow the registration.
        vfsys::set_dialog_provider(&fs, "fake");
        // The rows reach the fake dialog through the harness context.
        h.ctx()->vfsys_ctx = &fs;
        ui.hooks.export_nodes = [](Main_Ui*, std::span<graph::Node* const> nodes) {
            exported.emplace_back(nodes.begin(), nodes.end());
        };
        ui.hooks.open_folder_in_file_browser = [](Main_Ui*, std::string_view folder) {
            opened_folders.emplace_back(folder);
            return open_failure;
        };
        ui.hooks.set_last_directory = [](Main_Ui*, Last_Directory_Type kind, std::string_view path) {
            remembered.emplace_back(kind, std::string(path));
        };
        ui.hooks.path_variables = [](Main_Ui*) { return variables; };
    }
    void TearDown() override {
        // Detached before fini, the reverse of the SetUp order.
        h.ctx()->vfsys_ctx = nullptr;
        vfsys::fini(&fs);
        taskpool::fini(&pool);
        Export_Rows::TearDown();
    }
    // A click on the icon of that name drawn by the row.
    void click_icon(graph::Node* node, std::string_view tag, std::string_view name) {
        frame(node, tag);
        frame(node, tag);
        std::optional<tessel::Rect> found;
        for (const auto& [icon, r] : icons)
            if (icon == name) found = r;
        ASSERT_TRUE(found) << name;
        left_click([&](const tessel_harness::Frame_Input& in) { frame(node, tag, in); },
                   {found->x + found->w / 2, found->y + found->h / 2});
    }
    taskpool::Context pool;
    vfsys::Context fs;
};

TEST_F(Export_Buttons, ExportNowAndOpenFolderNeedTheirFields) {
    struct Case {
        const char* name;
        std::string directory, filename;
        bool exports, opens;
    };
    // Export Now needs both directory and filename; Open Folder needs only the directory.
    const Case cases[] = {
        {"both set", "mem:///renders", "smoke_####", true, true},
        {"no file name", "mem:///renders", "", false, true},
        {"no directory", "", "smoke_####", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exported.clear();
        opened_folders.clear();
        vdb->directory = c.directory;
        vdb->filename = c.filename;
        click_text(vdb, "#export_now", "Export Now");
        click_text(vdb, "#export_now", "Open Folder");
        EXPECT_EQ(exported.size(), c.exports ? 1u : 0u);
        if (c.exports) {
            // Only the clicked node is exported, not the other export nodes in the graph.
            EXPECT_EQ(exported[0], std::vector<graph::Node*>{vdb});  // this node alone
        }
        EXPECT_EQ(opened_folders, c.opens ? std::vector<std::string>{"mem:///renders"} : std::vector<std::string>{});
    }
}

TEST_F(Export_Buttons, OpenFolderIsInertWithoutAnExportPathAndReportsAFailure) {
    render->directory = "mem:///renders";
    render->filename = "$(project)";
    // Without rows the Render node has no export path, so Open Folder must not call the hook even
    // though a directory is set.
    for (auto& row : render->rows) nodes::node_render_free_row(std::move(row));
    render->rows.clear();
    click_text(render, "#export_now", "Open Folder");
    EXPECT_TRUE(opened_folders.empty());

    particles->directory = "mem:///parts";
    particles->filename = "p_####";
    // The hook returns this text, as a folder that cannot be opened would.
    open_failure = "The folder mem:///parts does not exist yet.";
    click_text(particles, "#export_now", "Open Folder");
    EXPECT_EQ(opened_folders, std::vector<std::string>{"mem:///parts"});
    // The failure is shown as a dialog in the same frame as the click.
    EXPECT_EQ(ui.dialog_shown_frame, h.ctx()->current_frame);
}

TEST_F(Export_Buttons, TheFolderDialogStartsAtTheNodesOwnThenTheRememberedThenTheProgramsFolder) {
    // The dialog is handed system folders: what "exe://" comes to.
    dialog.answer = std::nullopt;
    vfsys::dialog_open_folder(&fs, "probe", "exe://");
    ASSERT_EQ(dialog.start_dirs.size(), 1u);
    const std::string program_folder = dialog.start_dirs[0];

    vdb->directory.clear();
    click_icon(vdb, "#filepath", "open_finder");
    ASSERT_EQ(dialog.start_dirs.size(), 2u);
    // With no node directory and no remembered one, the dialog starts at the program folder.
    EXPECT_EQ(dialog.start_dirs[1], program_folder);
    EXPECT_EQ(dialog.titles[1], "Open directory");
    EXPECT_TRUE(vdb->directory.empty());  // cancelled: nothing changes
    // A cancel also leaves the remembered directory unset.
    EXPECT_TRUE(remembered.empty());

    // The remembered VDB export folder comes before the program folder.
    settings.last_directories[size_t(Last_Directory_Type::Export_Vdb)] = "/tmp";
    dialog.answer = "/tmp/chosen/vols";
    click_icon(vdb, "#filepath", "open_finder");
    EXPECT_EQ(dialog.start_dirs.back(), "/tmp");
    // The chosen folder is stored on the node and passed to the hook under the VDB kind.
    EXPECT_EQ(vdb->directory, "/tmp/chosen/vols");
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0].first, Last_Directory_Type::Export_Vdb);
    EXPECT_EQ(remembered[0].second, "/tmp/chosen/vols");

    click_icon(vdb, "#filepath", "open_finder");
    // Now that the node has its own directory, that directory comes before the remembered "/tmp".
    EXPECT_EQ(dialog.start_dirs.back(), "/tmp/chosen/vols");
}

TEST_F(Export_Buttons, TheFilepathRowsShowTheExampleAndTheExrTypeOnlyForExr) {
    render->directory = "mem:///out";
    render->filename = "$(project)_$(safename)";
    render->export_mode = Export_Image_Mode::Sequence;
    render->file_type = Exported_Image_File_Type::Png;
    frame(render, "#filepath");
    EXPECT_TRUE(drew("Directory"));
    EXPECT_TRUE(drew("Filename"));
    EXPECT_FALSE(drew("EXR Type"));
    // The example filename is drawn as text in the row.
    EXPECT_TRUE(drew(*export_example_filename(render, variables)));
    render->file_type = Exported_Image_File_Type::Exr;
    frame(render, "#filepath");
    EXPECT_TRUE(drew("EXR Type"));
}

}  // namespace
}  // namespace fumorant2
