// Every section written in order and read back, and the limits and fall-backs of the
// single-value sections.

#include <gtest/gtest.h>

#include "fumorant2/project/tests/config_fixture.h"
#include "fumorant2/project/project_files.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

using testing::Config_Test;

// Every field away from its default, strings that need quoting among them.
App_Settings full_settings(const std::string& project_folder) {
    App_Settings s;
    General_Settings& g = s.general;
    g.show_startup = true;
    g.ui_scale = 1.5;
    g.vsync = true;
    g.export_warn_on_overwrite = false;
    g.max_undo_history = 200;
    g.enable_smooth_ui = true;
    g.use_middle_click_emulation = false;
    g.use_scroll_wheel_emulation = true;
    g.use_mouse_compatibility_mode = true;
    g.mouse_drag_protection_delta = 7;
    g.show_floating_viewport = false;
    g.show_graph_tree = true;
    g.play_on_load = false;
    g.add_key_on_timeline_override = true;
    g.timeline_autokey = false;
    g.sync_timeline_to_sim = false;
    g.frame_limit = 144;
    g.recovery_autosave_interval = 30.5;
    g.content_scale = 1;
    // Equal to program_version; the release-notes test shows that reading this version reports
    // nothing due.
    g.version = std::string(program_version);
    g.enable_midi_support = true;
    g.midi_port = 2;
    g.unlit = true;
    g.old_fumorant_path = "/opt/old fumorant/run";
    g.debug_sleep = 0.25;
    g.debug = true;
    // A leading blank, a path with spaces and a command with double quotes all have to survive the
    // writer's quoting and the reader.
    g.autoload = " /starts with a blank.fumo";
    g.template_project = "/templates/t.fumo";
    g.post_export_command = "notify-send \"done\"";
    g.last_update_available_version = "1.3.0";
    g.use_long_caption_filepath = true;
    // When read back, this also switches the context's active dialog provider to "null", index 1.
    g.dialog_provider = "null";

    s.ui.layout_index = 2;
    // Only slot 2 holds a layout; the empty slots are still written as keys.
    s.ui.layouts = {"", "", "AAECAw", ""};
    s.ui.graph_tree_split = 0.35;
    s.ui.graph_grid_type = Grid_Type::Grid;
    s.ui.show_minimap = true;
    s.ui.minimap_scale = 1.25;
    s.ui.minimap_location = Anchor::Top_Left;

    // 4000000000 is above the largest int32 but fits a uint32, so display_config round-trips only
    // if it is kept unsigned.
    s.window = {4000000000u, true, 10, 20, 1280, 720};
    s.viewport = {false, true, true, false, false, false, 80, false};
    s.viewport_render_quality = {3, false, true, true, false, true, 0.75, true, true, 0.5, false, 2, SDF_Aa_Mode::None,
                                 SOIT_Quality::High};
    s.timeline = {false, true, true};

    // "ctrl+=" puts the INI separator "=" inside a key.
    s.shortcuts = {{"ctrl+s", "save-project"}, {"[", "frame-previous"}, {";", "toggle-notes"}, {"ctrl+=", "zoom-in"}};
    // The trailing blank in "/data/my dir " must be kept on writing and reading.
    s.user_variables = {{"mydir", "/data/my dir "}, {"out", "$mydir/out"}};
    s.image_dimension_presets = {{"square", 300, 300}, {"wide", 1920, 800}};
    s.last_directories[size_t(Last_Directory_Type::Project)] = "/projects";
    s.last_directories[size_t(Last_Directory_Type::Export_Vdb)] = "/volumes";
    // The test passes "/projects" so that these absolute paths match the golden file and are not
    // rewritten.
    s.recent_projects = {project_folder + "/a.fumo", project_folder + "/b.fumo"};

    s.color_picker.show_saved = true;
    s.color_picker.saved_colors = {{1, 0.5, 0, 1}};
    s.color_picker.recent_colors = {{0.25, 0.125, 1, 0.5}, {0, 0, 0, 1}};
    s.color_picker.saved_gradients = {{color_gradient::Color_Space::HSV, {{{1, 0, 0, 1}, 0}, {{0, 0.5, 1, 1}, 0.5}, {{0, 0, 0, 0.25}, 1}}}};

    s.camera = {Camera_Control_Kind::Blender, 25, 2.5, true, Camera_Zoom_Axis::Horizontal, true, false};
    return s;
}

// Compares the color space, key count, and each key's position and color. ASSERT on the sizes
// stops the loops before they index past the shorter list.
void expect_same_gradients(const std::vector<color_gradient::Color_Gradient>& a,
                           const std::vector<color_gradient::Color_Gradient>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].color_space, b[i].color_space);
        ASSERT_EQ(a[i].keys.size(), b[i].keys.size());
        for (size_t k = 0; k < a[i].keys.size(); ++k) {
            EXPECT_EQ(a[i].keys[k].position, b[i].keys[k].position);
            EXPECT_EQ(a[i].keys[k].color, b[i].keys[k].color);
        }
    }
}

TEST_F(Config_Test, EverySectionIsWrittenInOrderAndReadBack) {
    // The golden file's recent projects live in "/projects"; absolute paths stay as they are.
    const App_Settings written = full_settings("/projects");
    const std::string text = config_text(written);
    // Compares the text exactly, so any change to section order, key order or float text fails
    // here.
    EXPECT_EQ(text, testsupport::read_file(FUMO_TEST_DATA_DIR "/config_golden.ini"));

    const App_Settings read_back = read(text);
    // Compared section by section, so a failure names the part that differs.
    EXPECT_EQ(read_back.general, written.general);
    EXPECT_EQ(read_back.ui, written.ui);
    EXPECT_EQ(read_back.window, written.window);
    EXPECT_EQ(read_back.viewport, written.viewport);
    EXPECT_EQ(read_back.viewport_render_quality, written.viewport_render_quality);
    EXPECT_EQ(read_back.timeline, written.timeline);
    EXPECT_EQ(read_back.shortcuts, written.shortcuts);
    EXPECT_EQ(read_back.user_variables, written.user_variables);
    EXPECT_EQ(read_back.image_dimension_presets, written.image_dimension_presets);
    EXPECT_EQ(read_back.last_directories, written.last_directories);
    EXPECT_EQ(read_back.recent_projects, written.recent_projects);
    EXPECT_EQ(read_back.color_picker.show_saved, written.color_picker.show_saved);
    EXPECT_EQ(read_back.color_picker.saved_colors, written.color_picker.saved_colors);
    EXPECT_EQ(read_back.color_picker.recent_colors, written.color_picker.recent_colors);
    expect_same_gradients(read_back.color_picker.saved_gradients, written.color_picker.saved_gradients);
    EXPECT_EQ(read_back.camera, written.camera);
}

TEST_F(Config_Test, DefaultsAreWrittenWithoutTheOptionalKeys) {
    const std::string text = config_text(App_Settings());
    // "debug =" carries its " =" so that it matches the debug key itself and not "debug_sleep".
    for (const char* key : {"debug_sleep", "debug =", "autoload", "template_project", "post_export_command",
                            "last_update_available_version", "use_long_caption_filepath"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    // The four layout slots are all written even when empty; this checks that the first two come
    // one after the other.
    EXPECT_NE(text.find("\nlayout0 = \nlayout1 = \n"), std::string::npos);  // empty slots are written

    // A fresh start-up without a file reads as the defaults, with the built-in presets.
    App_Settings expected;
    // Reading with no file adds the built-in presets, which a default App_Settings lacks, so the
    // expected value is given them.
    expected.image_dimension_presets = builtin_image_dimension_presets();
    const App_Settings none = read("");
    EXPECT_EQ(none.general, expected.general);
    EXPECT_EQ(none.ui, expected.ui);
    EXPECT_EQ(none.window, expected.window);
    EXPECT_EQ(none.viewport_render_quality, expected.viewport_render_quality);
    EXPECT_EQ(none.camera, expected.camera);
    // Eight built-in presets.
    EXPECT_EQ(none.image_dimension_presets.size(), 8u);
}

TEST_F(Config_Test, LimitsAndFallBacks) {
    // max_undo_history is held to the range 128 to 65536: 5 becomes 128, 100000 becomes 65536, and
    // 200 is kept.
    EXPECT_EQ(read("[General]\nmax_undo_history = 5").general.max_undo_history, 128);
    EXPECT_EQ(read("[General]\nmax_undo_history = 100000").general.max_undo_history, 65536);
    EXPECT_EQ(read("[General]\nmax_undo_history = 200").general.max_undo_history, 200);
    // 4294967303 is 2^32 + 7; the value read is 7, the low 32 bits.
    EXPECT_EQ(read("[General]\nmouse_drag_protection_delta = 4294967303").general.mouse_drag_protection_delta, 7);

    // x and y below 0 become 0, while the negative width and the small height are kept as they
    // stand.
    const Window_Settings window = read("[Window]\nx = -40\ny = -1\nwidth = -40\nheight = 5\ndisplay_config = 0x1FFFFFFFF").window;
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, -40);
    EXPECT_EQ(window.height, 5);
    EXPECT_EQ(window.display_config, 0xFFFFFFFFu);

    // Pan sensitivity is held to 1 to 100 and orbit to 0.001 to 15. NaN and -inf land on the low
    // ends: 0.5 gives 1, 250 gives 100, and 20 degrees gives 15.
    const struct {
        const char* text;
        double pan, orbit;
    } camera_cases[] = {
        {"pan_sensitivity = 0.5\norbit_sensitivity_degrees = 0", 1, 0.001},
        {"pan_sensitivity = 250\norbit_sensitivity_degrees = 20", 100, 15},
        {"pan_sensitivity = nan\norbit_sensitivity_degrees = -inf", 1, 0.001},
        {"pan_sensitivity = 50\norbit_sensitivity_degrees = 1", 50, 1},
    };
    for (const auto& c : camera_cases) {
        const Camera_Settings camera = read(std::string("[Camera]\n") + c.text).camera;
        EXPECT_EQ(camera.pan_sensitivity, c.pan) << c.text;
        EXPECT_EQ(camera.orbit_sensitivity_degrees, c.orbit) << c.text;
    }

    // Enumerations match member names whole and in the same case; others fall back.
    EXPECT_EQ(read("[UI]\ngraph_grid_type = None").ui.graph_grid_type, Grid_Type::None);
    // The lower-case "grid" matches no member, so the start value Dot is kept; in the same way
    // Bottom_Right and Default are the start values in the lines that follow.
    EXPECT_EQ(read("[UI]\ngraph_grid_type = grid").ui.graph_grid_type, Grid_Type::Dot);
    EXPECT_EQ(read("[UI]\nminimap_location = Top_Left").ui.minimap_location, Anchor::Top_Left);
    EXPECT_EQ(read("[UI]\nminimap_location = top_left").ui.minimap_location, Anchor::Bottom_Right);
    EXPECT_EQ(read("[Camera]\ncontrol_kind = Blender").camera.control_kind, Camera_Control_Kind::Blender);
    EXPECT_EQ(read("[Camera]\ncontrol_kind = blender").camera.control_kind, Camera_Control_Kind::Default);
    // A trailing blank after the value still matches.
    EXPECT_EQ(read("[Camera]\nzoom_axis = Horizontal ").camera.zoom_axis, Camera_Zoom_Axis::Horizontal);

    // The viewport's render quality keeps its start values where the file says nothing.
    EXPECT_EQ(read("[Viewport]\nmanip_scale = 5").viewport_render_quality, viewport_render_quality_defaults());
    // Section and key names match whatever their case ("viewport render quality",
    // "RAYMARCH_HQGRADIENTS"), but enumeration values do not.
    const Render_Quality_Settings quality =
        read("[viewport render quality]\nRAYMARCH_HQGRADIENTS = true\nSDF_aa = fxaa\nSOIT_quality = High\n").viewport_render_quality;
    EXPECT_TRUE(quality.raymarch_HQgradients);
    EXPECT_EQ(quality.SDF_aa, SDF_Aa_Mode::FXAA);  // "fxaa" names no member: unchanged
    EXPECT_EQ(quality.SOIT_quality, SOIT_Quality::High);
    EXPECT_EQ(read("[Viewport Render Quality]\nSDF_aa = None").viewport_render_quality.SDF_aa, SDF_Aa_Mode::None);

    // The layout slot is an index into four slots.
    for (const auto& [text, index] : {std::pair{"7", 0}, {"-1", 0}, {"3", 3}, {"x", 0}})
        EXPECT_EQ(read(std::string("[UI]\nlayout_index = ") + text).ui.layout_index, index) << text;

    // A bool followed by a comment on its line is no bool.
    EXPECT_TRUE(read("[General]\nplay_on_load = false ; off").general.play_on_load);
    // "[GENERAL]", "Play_On_Load" and "FALSE" are all accepted, because the bool spelling rules
    // allow "FALSE" in capitals.
    EXPECT_FALSE(read("[GENERAL]\nPlay_On_Load = FALSE").general.play_on_load);
}

TEST_F(Config_Test, UiScaleIsAbsoluteAndFollowsTheDisplay) {
    // ui_scale is stored as is, and content_scale records the display factor at saving. The cases
    // fit a factor of dpi / 96, with no DPI or a DPI of 0 counted as 96. When the stored
    // content_scale equals the current factor, ui_scale is kept; otherwise it becomes the factor.
    // Examples: 96 dpi with 1.25 stored gives 1, and 120 dpi with 1.25 stored keeps 2.
    const struct {
        std::optional<double> dpi;
        const char* stored;  // ui_scale and content_scale in the file
        double ui_scale;
    } cases[] = {
        {96, "ui_scale = 1.5\ncontent_scale = 1", 1.5},
        {96, "ui_scale = 1.5\ncontent_scale = 1.25", 1},
        {120, "ui_scale = 2\ncontent_scale = 1.25", 2},
        {120, "", 1.25},                                      // no file: the display's factor
        {std::nullopt, "ui_scale = 1.5\ncontent_scale = 1", 1.5},  // an unreadable DPI counts as 96
        {0, "ui_scale = 1.5\ncontent_scale = 1", 1.5},
        {0, "ui_scale = 1.5\ncontent_scale = 0", 1},
    };
    for (const auto& c : cases) {
        // This takes effect because the display callbacks read the field at the time of the query.
        display.dpi = c.dpi;
        EXPECT_EQ(read(std::string("[General]\n") + c.stored).general.ui_scale, c.ui_scale) << c.stored;
    }

    // Saved and loaded again on a 120 DPI display, the scale stays where it was.
    display.dpi = 120;
    App_Settings settings = read("");
    // Each cycle starts from default settings, so only the file carries the scale; three cycles
    // show it does not drift.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(save_config(host, settings));
        settings = App_Settings();
        load_config(host, settings);
        EXPECT_EQ(settings.general.ui_scale, 1.25);
    }
    // The saved file records the 120 DPI factor.
    EXPECT_NE(testsupport::read_file(host.path).find("content_scale = 1.25\n"), std::string::npos);
}

TEST_F(Config_Test, ReleaseNotesAndDialogProvider) {
    // Returns apply_config's result, which is true when no version is stored or an older one is,
    // and false when it equals program_version.
    const auto due = [&](const std::string& text) {
        App_Settings settings;
        return apply_config(ini::load_text(text), host, settings);
    };
    EXPECT_TRUE(due(""));
    EXPECT_TRUE(due("[General]\nversion = 1.2.8"));
    EXPECT_FALSE(due(std::string("[General]\nversion = ") + std::string(program_version)));

    ASSERT_EQ(vfs.dialog_providers.size(), 2u);  // "posix", then "null"
    read("[General]\ndialog_provider = null");
    // Index 1 is the "null" provider.
    EXPECT_EQ(vfs.dialog_provider, 1);
    // The saved name comes from the context's active provider, not from the settings passed in,
    // since App_Settings() is default here.
    EXPECT_NE(config_text(settings_to_save(host, App_Settings())).find("\ndialog_provider = null\n"), std::string::npos);
    read("[General]\ndialog_provider = kde");  // not registered: nothing changes
    EXPECT_EQ(vfs.dialog_provider, 1);
    // With no dialog_provider key, reading selects index 0, "posix".
    read("");
    EXPECT_EQ(vfs.dialog_provider, 0);
}

}  // namespace
}  // namespace fumorant2
