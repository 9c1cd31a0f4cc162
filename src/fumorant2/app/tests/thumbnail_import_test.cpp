// The project settings' "Import" of a thumbnail through the program's own hook and image
// reader, on a PNG ImageMagick writes: the picture arrives whole, top row first; a file
// that is no image gives nothing (the window then shows its error).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "assetry/assetry.h"
#include "assetry/image.h"
#include "fumorant2/app/project_settings_hooks.h"
#include "fumorant2/app/tests/app_fixture.h"

namespace fumorant2::testing {
namespace {

class Thumbnail_Import : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        // If the base fixture's own SetUp failed, stop here so assets_made stays false and
        // TearDown skips finalising what was never set up.
        if (HasFatalFailure()) return;
        taskpool::init(&pool);
        ASSERT_TRUE(assetry::init(&app.services.assetry, &pool, &app.services.vfsys));
        // This flag is set only once assetry has been initialised, and TearDown finalises assetry
        // and the pool only when it is true.
        assets_made = true;
        app.main_ui.platform = app.platform_state;
        // Binding the project settings hooks lets import() below reach the same
        // load_thumbnail_file the settings window calls.
        bind_project_settings_hooks(app.main_ui.hooks);
    }
    void TearDown() override {
        if (assets_made) {
            // Assetry was initialised with the pool, so it is finalised first, in the reverse of
            // SetUp's order.
            assetry::fini(&app.services.assetry);
            taskpool::fini(&pool);
        }
        App_Test::TearDown();
    }
    // Returns nullptr when the file cannot be read as an image, as the second test checks.
    std::unique_ptr<Project_Thumbnail> import(const std::string& path) {
        return app.main_ui.hooks.load_thumbnail_file(&app.main_ui, path);
    }

    taskpool::Context pool;
    bool assets_made = false;
};

TEST_F(Thumbnail_Import, AnImageMagickPngArrivesWholeTopRowFirst) {
    const std::string png = dir.file("sheet.png");
    // ImageMagick draws the gradient from red on the top row to blue on the bottom row, so a
    // reader that flips rows fails the checks below.
    ASSERT_EQ(std::system(("convert -size 96x48 gradient:red-blue -depth 8 " + png).c_str()), 0);
    const std::unique_ptr<Project_Thumbnail> thumbnail = import(png);
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(thumbnail->image->layers.size(), 1u);
    const assetry::Image_Layer& layer = *thumbnail->image->layers[0];
    EXPECT_EQ(layer.width, 96u);
    EXPECT_EQ(layer.height, 48u);
    // Bytes per pixel follow from the buffer size: 96 × 48 = 4608 pixels, so 13824 bytes give 3
    // and 18432 give 4.
    const size_t channels = layer.pixels.size() / (size_t(layer.width) * layer.height);
    ASSERT_TRUE(channels == 3 || channels == 4) << channels << " bytes a pixel";
    const uint8_t* top = &layer.pixels[0];
    // The start of the last row is (48 − 1) × 96 × channels bytes in, for example 13536 for RGB.
    const uint8_t* bottom = &layer.pixels[(size_t(layer.height) - 1) * layer.width * channels];
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 55);
    EXPECT_LT(bottom[0], 55);
    EXPECT_GT(bottom[2], 200);
    // A single cell is expected here, since the window lays out columns and rows.
    EXPECT_EQ(thumbnail->columns * thumbnail->rows, 1) << "the window lays it out, not the reader";
}

TEST_F(Thumbnail_Import, AFileThatIsNoImageGivesNothing) {
    const std::string path = dir.file("notes.png");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // import reads it.
    std::ofstream(path) << "not a picture";
    EXPECT_EQ(import(path), nullptr);
    // The second path is never created, so this covers a missing file.
    EXPECT_EQ(import(dir.file("missing.png")), nullptr);
}

}  // namespace
}  // namespace fumorant2::testing
