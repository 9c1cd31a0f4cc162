/*
 * A fixture that builds on the renderer fixture and also starts the font library, plus helpers
 * that load a font from a directory or from the built-in set. The test and system font directories
 * come from build-time definitions.
 */
#pragma once
// A null-back-end renderer with its font library, and the paths of the test fonts.

#include <string>

#include "renderer_fixture.h"
#include "tessel/renderer/builtin_fonts.h"
#include "tessel/renderer/font.h"

namespace tessel_renderer {

inline const std::string TEST_FONTS = FUMO_TEST_FONTS_DIR;
inline const std::string SYSTEM_FONTS = FUMO_SYSTEM_FONTS_DIR;

class Font_Test : public Renderer_Test {
protected:
    void SetUp() override {
        Renderer_Test::SetUp();
        ASSERT_TRUE(init_font_library(&renderer));
    }
    Font_Load_Result load_file(const std::string& dir, const std::string& name, int size) {
        return internal_load_font(&renderer, dir, name, size, {});
    }
    Font_Load_Result load_builtin(const std::string& name, int size) {
        // Built-in fonts pass the data found by name under the directory "fonts". File fonts pass
        // empty data, so the file under dir is read.
        return internal_load_font(&renderer, "fonts", name, size, find_builtin_font(name));
    }
    // A font that must load.
    Font* font_file(const std::string& dir, const std::string& name, int size) {
        Font_Load_Result r = load_file(dir, name, size);
        EXPECT_TRUE(r.ok) << name;
        return r.font;
    }
    Font_Library& library() { return renderer.font_library; }
};

}  // namespace tessel_renderer
