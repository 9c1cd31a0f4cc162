// The list sections: numbered lists, whole-section lists, and what each keeps or drops.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fumorant2/project/config_lists.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/tests/config_fixture.h"
#include "testsupport/command.h"
#include "vfsys/path.h"

namespace fumorant2 {
namespace {

using testing::Config_Test;

// Writes prefix0, prefix1, … in order; numbered("Recent Projects", "project", {a, b}) gives
// "[Recent Projects]\nproject0 = a\nproject1 = b\n".
std::string numbered(const char* section, const char* prefix, const std::vector<std::string>& values) {
    std::string text = fmt::format("[{}]\n", section);
    for (size_t i = 0; i < values.size(); ++i) text += fmt::format("{}{} = {}\n", prefix, i, values[i]);
    return text;
}

TEST_F(Config_Test, RecentProjects) {
    // Below, project2 is missing, so reading stops at project1 and c under project3 is never
    // reached.
    const std::string a = dir.file("a.fumo"), b = dir.file("b.fumo"), c = dir.file("c.fumo");
    // A gap ends the list.
    EXPECT_EQ(read(fmt::format("[Recent Projects]\nproject0 = {}\nproject1 = {}\nproject3 = {}\n", a, b, c)).recent_projects,
              (std::vector<std::string>{a, b}));

    std::vector<std::string> many;
    for (int i = 0; i < 120; ++i) many.push_back(dir.file(fmt::format("p{}.fumo", i)));
    const std::vector<std::string> loaded = read(numbered("Recent Projects", "project", many)).recent_projects;
    // Of the 120 entries written, only the last 100 are kept: p20 through p119.
    EXPECT_EQ(loaded, std::vector<std::string>(many.begin() + 20, many.end()));

    // A duplicate keeps its later place; the recovery autosave never enters, by any name.
    const std::string recovery = *vfsys::path_absname(&vfs, recovery_path);
    // Tracing {a, b, recovery_path, its absolute form, a}: the first a yields to the later one,
    // and both spellings of the recovery file are dropped, leaving {b, a}.
    EXPECT_EQ(read(numbered("Recent Projects", "project", {a, b, std::string(recovery_path), recovery, a})).recent_projects,
              (std::vector<std::string>{b, a}));

    // Relative paths are made absolute.
    EXPECT_EQ(read(numbered("Recent Projects", "project", {"rel/x.fumo"})).recent_projects,
              (std::vector<std::string>{*vfsys::path_absname(&vfs, "rel/x.fumo")}));
}

TEST_F(Config_Test, UserVariablesAndLastDirectories) {
    App_Settings settings;
    settings.user_variables = {{"MyDir", "/data"}, {"", "unnamed is not written"}};
    const App_Settings back = read(config_text(settings));
    // On the way back the name "MyDir" comes back lower-cased, and the variable with an empty name
    // never reaches the file.
    EXPECT_EQ(back.user_variables, (std::vector<User_Variable>{{"mydir", "/data"}}));

    // Keys match case-insensitively ("EXPORT_IMAGE"), and the unknown "no_such" is ignored; the
    // count of three below shows no other slot was filled.
    const auto folders = read("[Last Directories]\nexport_vdb = /v\nvector_field = /f\nEXPORT_IMAGE = /i\nno_such = /n\n").last_directories;
    EXPECT_EQ(folders[size_t(Last_Directory_Type::Export_Vdb)], "/v");
    EXPECT_EQ(folders[size_t(Last_Directory_Type::Vector_Field)], "/f");
    EXPECT_EQ(folders[size_t(Last_Directory_Type::Export_Image)], "/i");
    EXPECT_EQ(std::count_if(folders.begin(), folders.end(), [](const std::string& f) { return !f.empty(); }), 3);
}

TEST_F(Config_Test, ImageDimensionPresets) {
    EXPECT_EQ(read("").image_dimension_presets, builtin_image_dimension_presets());
    // A section that is present but empty gives an empty list, so the built-in presets come only
    // when the section is absent.
    EXPECT_TRUE(read("[Image Dimension Presets]\n").image_dimension_presets.empty());

    App_Settings settings;
    settings.image_dimension_presets = {{"Big, square", 300, 300}};
    const std::string text = config_text(settings);
    // The comma in the name is dropped on writing, because commas separate the name from the width
    // and height.
    EXPECT_NE(text.find("\npreset0 = Big square, 300, 300\n"), std::string::npos);
    EXPECT_EQ(read(text).image_dimension_presets, (std::vector<Image_Dimension_Preset>{{"Big square", 300, 300}}));

    // The name is trimmed, and numbers are read by their leading digits: "300px" gives 300, "0x10"
    // gives 16. Missing fields become 0, so "short, 7" gives height 0 and "bare" gives 0 by 0.
    EXPECT_EQ(read("[Image Dimension Presets]\npreset0 = Poster ,  300px , 0x10\npreset1 = short, 7\npreset2 = bare\n")
                  .image_dimension_presets,
              (std::vector<Image_Dimension_Preset>{{"Poster", 300, 16}, {"short", 7, 0}, {"bare", 0, 0}}));
}

TEST_F(Config_Test, ColorsAndGradients) {
    App_Settings settings;
    settings.color_picker.saved_colors = {{1, 0.5, 0, 1}};
    const std::string text = config_text(settings);
    // Colors are written as four space-separated components. Reading splits on each single space,
    // so below "0.5x 1e-1  2" gives 0.5, 0.1, an empty third component read as 0, and then 2 as
    // alpha. color3 is skipped because color2 is missing.
    EXPECT_NE(text.find("\n[Saved Colors]\ncolor0 = 1 0.5 0 1\n"), std::string::npos);

    // Components that do not begin with a number, or are missing, are 0.
    EXPECT_EQ(read("[Recent Colors]\ncolor0 = 0.5x 1e-1  2\ncolor1 = 1 1 1 1\ncolor3 = 1 1 1 1\n").color_picker.recent_colors,
              (std::vector<color_gradient::RGBA>{{0.5, 0.1, 0, 2}, {1, 1, 1, 1}}));

    color_gradient::Color_Gradient three{color_gradient::Color_Space::RGB, {{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 0.5}, {{0, 0, 1, 1}, 1}}};
    color_gradient::Color_Gradient too_many;
    // With 1025 keys this gradient is not written, so three becomes gradient0 in the text.
    too_many.keys.resize(1025);
    settings.color_picker.saved_gradients = {too_many, three};
    const App_Settings back = read(config_text(settings));
    ASSERT_EQ(back.color_picker.saved_gradients.size(), 1u);  // the one the form cannot hold is left out
    EXPECT_EQ(back.color_picker.saved_gradients[0].keys.size(), 3u);

    // The stored value of gradient0 is base64 text; its decoded length is checked to be 34 bytes.
    const std::string value = *ini::load_text(config_text(settings)).section("Color Gradients").find("gradient0");
    // Uses the host shell's printf, base64 and wc, so these must be installed; the status is
    // asserted before the output is parsed.
    const testsupport::Command_Result bytes = testsupport::run_command("printf '%s' '" + value + "' | base64 -d | wc -c");
    ASSERT_EQ(bytes.status, 0);
    EXPECT_EQ(std::stoi(bytes.output), 34);

    // A text that does not hold its keys is left out; the list goes on after it.
    EXPECT_EQ(read("[Color Gradients]\ngradient0 = AgAFAA==\ngradient1 = " + value + "\n").color_picker.saved_gradients.size(), 1u);
}

TEST_F(Config_Test, Shortcuts) {
    App_Settings settings;
    // "[" and ";" mark sections and comments in INI text, so they check that such keys still
    // round-trip.
    settings.shortcuts = {{"Ctrl+S", "save-project"}, {"[", "frame-previous"}, {";", "toggle-notes"},
                          {"Shift+[", "key-previous"}, {"]", "frame-next"}};
    const std::vector<Shortcut_Binding> back = read(config_text(settings)).shortcuts;
    // Keys come back lower-cased ("Ctrl+S" becomes "ctrl+s"), while commands and their order are
    // unchanged.
    EXPECT_EQ(back, (std::vector<Shortcut_Binding>{{"ctrl+s", "save-project"}, {"[", "frame-previous"},
                                                    {";", "toggle-notes"}, {"shift+[", "key-previous"},
                                                    {"]", "frame-next"}}));

    // The form earlier versions wrote still reads, up to where it went wrong.
    EXPECT_EQ(read("[Shortcuts]\nctrl+= = zoom-in\n").shortcuts, (std::vector<Shortcut_Binding>{{"ctrl+=", "zoom-in"}}));

    // A stroke that is bound already takes the file's command.
    App_Settings bound;
    // Applying a file on top of existing bindings: "Ctrl+S" matches "ctrl+s" whatever the case and
    // replaces its command in place, and the new "f1" is appended after it.
    bound.shortcuts = {{"ctrl+s", "save-project"}};
    apply_config(ini::load_text("[Shortcuts]\nCtrl+S = save-project-as\nf1 = help\n"), host, bound);
    EXPECT_EQ(bound.shortcuts, (std::vector<Shortcut_Binding>{{"ctrl+s", "save-project-as"}, {"f1", "help"}}));
}

}  // namespace
}  // namespace fumorant2
