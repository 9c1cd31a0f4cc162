/*
 * Tests the font library's cache and failure handling. Fonts are keyed by name and size, one face
 * is shared per source, and failed loads stay cached. After fini the library can be started again.
 * Also checks the built-in fonts and a font with a version 1.1 GSUB table.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "font_fixture.h"
#include "testsupport/log_capture.h"

namespace tessel_renderer {
namespace {

using Font_Library_Test = Font_Test;

// True when the library's font list holds exactly this pointer.
bool in_fonts(Font_Library& library, const Font* font) {
    return std::any_of(library.fonts.begin(), library.fonts.end(), [&](const auto& f) { return f.get() == font; });
}

TEST_F(Font_Library_Test, OneRecordPerNameAndSizeAndOneFacePerSource) {
    Font_Load_Result a = load_builtin("Roboto-Medium.ttf", 14);
    Font_Load_Result again = load_builtin("Roboto-Medium.ttf", 14);
    ASSERT_TRUE(a.ok);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.font, a.font);
    // The path is not compared.
    EXPECT_EQ(internal_load_font(&renderer, "elsewhere", "Roboto-Medium.ttf", 14, {}).font, a.font);

    Font_Load_Result larger = load_builtin("Roboto-Medium.ttf", 16);
    ASSERT_TRUE(larger.ok);
    EXPECT_NE(larger.font, a.font);
    // A second size gets its own Font but shares the FreeType face: one face, two fonts.
    EXPECT_EQ(larger.font->ft_face, a.font->ft_face);
    EXPECT_EQ(library().loaded_font_faces.size(), 1u);
    EXPECT_EQ(library().fonts.size(), 2u);
    EXPECT_GT(a.font->default_line_spacing, 0);
}

TEST_F(Font_Library_Test, BuiltInFontsAndGsub11Load) {
    for (const char* name : {"Roboto-Medium.ttf", "Roboto-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}) {
        Font_Load_Result r = load_builtin(name, 14);
        EXPECT_TRUE(r.ok) << name;
        ASSERT_NE(r.font, nullptr);
        EXPECT_NE(r.font->feature_ligatures, nullptr) << name;
        EXPECT_GE(r.font->glyphs.size(), 95u) << name;  // the ASCII range is made at load
    }
    Font_Load_Result v11 = load_file(TEST_FONTS, "gsub-1-1.ttf", 14);
    EXPECT_TRUE(v11.ok);
    ASSERT_NE(v11.font, nullptr);
    // The version 1.1 table is accepted, read big-endian, and still yields a ligature feature.
    EXPECT_TRUE(v11.font->is_big_endian);
    EXPECT_NE(v11.font->feature_ligatures, nullptr);
}

TEST_F(Font_Library_Test, FontWithoutGsubFailsButIsKept) {
    Font_Load_Result r = load_file(TEST_FONTS, "no-gsub.ttf", 14);
    // The face opens but the load fails without GSUB. The glyph-less Font stays cached, so a
    // repeat load returns it and fails again.
    EXPECT_FALSE(r.ok);
    ASSERT_NE(r.font, nullptr);
    EXPECT_NE(r.font->ft_face, nullptr);
    EXPECT_TRUE(r.font->glyphs.empty());
    EXPECT_TRUE(in_fonts(library(), r.font));
    const Font_Load_Result again = load_file(TEST_FONTS, "no-gsub.ttf", 14);
    EXPECT_EQ(again.font, r.font) << "found in the cache";
    EXPECT_FALSE(again.ok) << "and still failed";
}

TEST_F(Font_Library_Test, MissingFileLogsItsKeyAndIsKept) {
    testsupport::Log_Capture log;
    Font_Load_Result r = load_file(TEST_FONTS, "absent.ttf", 14);
    EXPECT_FALSE(r.ok);
    ASSERT_NE(r.font, nullptr);
    // A missing file leaves a cached Font with no face. The error names the directory and file
    // joined by a slash.
    EXPECT_EQ(r.font->ft_face, nullptr);
    EXPECT_TRUE(in_fonts(library(), r.font));
    EXPECT_TRUE(log.has(runtime::Log_Level::Error, "Could not load font face: " + TEST_FONTS + "/absent.ttf"))
        << log.all();
}

TEST_F(Font_Library_Test, FiniEmptiesTheLibraryAndItCanStartAgain) {
    ASSERT_TRUE(load_builtin("Roboto-Bold.ttf", 12).ok);
    fini_font_library(&library());
    // fini clears each container and the FreeType handle and resets initialized, so init and
    // loading work again.
    EXPECT_FALSE(library().initialized);
    EXPECT_EQ(library().ft_library, nullptr);
    EXPECT_TRUE(library().fonts.empty());
    EXPECT_TRUE(library().atlases.empty());
    EXPECT_TRUE(library().loaded_font_faces.empty());
    ASSERT_TRUE(init_font_library(&renderer));
    EXPECT_TRUE(load_builtin("Roboto-Bold.ttf", 12).ok);
}

}  // namespace
}  // namespace tessel_renderer
