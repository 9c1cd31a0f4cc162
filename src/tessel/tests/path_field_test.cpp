/*
 * Tests the path field's browse button against a fake file dialog. The fixture starts a task pool
 * and an in-memory vfsys, then registers a dialog provider. Its open-file callback records the
 * title, folder and file it was given and answers with a preset result. The vfsys context is
 * handed to the harness, and teardown clears that pointer before shutting down vfsys and then the
 * pool.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "taskpool/taskpool.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/startup.h"

namespace tessel {
namespace {

// Records where the dialog would open and answers with the preset choice, or cancels.
struct Fake_Dialog {
    std::optional<std::string> answer;
    std::string dir, file, title;
    // Counts the callback calls, so a test can check that the dialog opened exactly once.
    int opened = 0;
};

std::optional<std::string> fake_open_file(void* user, std::string_view title, std::string_view dir,
                                          std::string_view file, std::span<const vfsys::File_Filter>) {
    Fake_Dialog* fake = static_cast<Fake_Dialog*>(user);
    fake->opened += 1;
    fake->title = title;
    fake->dir = dir;
    fake->file = file;
    return fake->answer;
}

// Registered under the name "fake" so that set_dialog_provider can select it. The init hook
// returns nullptr as the provider's state. Only the open-file hook is given, and the two hooks
// after it are null.
const vfsys::Dialog_Provider fake_provider = {
    "fake", [](vfsys::Context*) -> std::optional<void*> { return nullptr; }, [](void*) {}, fake_open_file, nullptr,
    nullptr,
};

class Path_Field : public ::testing::Test {
protected:
    void SetUp() override {
        taskpool::init(&pool_);
        vfsys::Init_Options options;
        options.flags = {vfsys::Init_Flag::MEM};
        options.taskpool_ctx = &pool_;
        ASSERT_TRUE(vfsys::init(&fs_, options));
        {
            // mount_mutex is held for the registration and released at the end of the block,
            // before set_dialog_provider runs.
            taskpool::Lock_Guard<taskpool::Recursive_Mutex> held(fs_.mount_mutex);
            vfsys::register_dialog_unlocked(&fs_, &fake_provider, &fake_);
        }
        vfsys::set_dialog_provider(&fs_, "fake");
        h_.ctx()->vfsys_ctx = &fs_;
    }
    void TearDown() override {
        h_.ctx()->vfsys_ctx = nullptr;
        vfsys::fini(&fs_);
        taskpool::fini(&pool_);
    }

    uint32_t frame(tessel_harness::Frame_Input input) {
        h_.begin_frame(input);
        // The field gets the dialog title, no filters, and /default/ as the folder to use when the
        // path is empty.
        uint32_t result = path_field(h_.ctx(), &path_, "Open Volume", {}, "/default/");
        h_.end_frame();
        return result;
    }
    // Clicks the button at the right end of the field's cell.
    uint32_t click_button() {
        // An empty frame asks the layout for its next cell to learn where the field will sit,
        // since the field takes the first cell in each frame.
        h_.begin_frame({});
        Rect cell = layout_next(h_.ctx());
        h_.end_frame();
        // 4 pixels in from the cell's right edge and halfway down, where the button is.
        std::array<int32_t, 2> at{cell.x + cell.w - 4, cell.y + cell.h / 2};
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        return frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    }

    taskpool::Context pool_;
    vfsys::Context fs_;
    Fake_Dialog fake_;
    tessel_harness::Harness h_;
    std::string path_;
};

TEST_F(Path_Field, TheDialogOpensInThePathsFolderWithItsFileProposed) {
    path_ = "/data/scene.vdb";
    fake_.answer = "/data/other.vdb";
    // The click's release frame returns Submitted once the dialog answers with a path.
    EXPECT_TRUE(click_button() & Submitted);
    ASSERT_EQ(fake_.opened, 1);
    EXPECT_EQ(fake_.title, "Open Volume");
    // /data/scene.vdb splits into the folder /data/ and the file scene.vdb for the dialog.
    EXPECT_EQ(fake_.dir, "/data/");
    EXPECT_EQ(fake_.file, "scene.vdb");
    EXPECT_EQ(path_, "/data/other.vdb");
    EXPECT_EQ(h_.ctx()->hover_id, 0u) << "the modal dialog leaves no stale hover";
}

TEST_F(Path_Field, ACancelChangesNothingAndAnEmptyPathStartsInTheDefaultFolder) {
    fake_.answer = std::nullopt;
    // A nullopt answer leaves the result without Submitted and the path empty.
    EXPECT_FALSE(click_button() & Submitted);
    ASSERT_EQ(fake_.opened, 1);
    EXPECT_EQ(fake_.dir, "/default/");
    EXPECT_EQ(fake_.file, "");
    EXPECT_EQ(path_, "");
}

}  // namespace
}  // namespace tessel
