/*
 * Checks the curve file format and the editor's file menu: exact bytes against a hand-written
 * file, a bit-exact round trip through Save... and Load..., refused or truncated input, and a save
 * that fails. The Editor_Frames fixture provides `keys`, the array the editor shows, and
 * `dialogs.answer`, the path the fake file dialog returns. Each test writes into its own temporary
 * directory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "editor_frames.h"
#include "tessel/curve_editor/curve_file.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"

namespace curve_editor_test {
namespace {

// Gives the double's 8 bytes in host order, so comparisons built from it hold only where the file
// stores doubles the same way.
std::string bytes_of(double d) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &d, 8);
    return out;
}

// The one key of the format's own example.
void example_key(curve::Key_Array& keys) {
    auto key = std::make_unique<curve::Key>();
    key->value = 0.5;
    key->position = 0.25;
    key->handle_type = curve::Tangent_Handle_Type::Auto_Clamped;
    key->tangents[0] = {curve::Tangent_Mode::Bezier, -0.1, 0};
    key->tangents[1] = {curve::Tangent_Mode::Bezier, 0.1, 0};
    keys.push_back(std::move(key));
}

// Gives tests direct access to the harness members `keys`, `dialogs`, `menu` and `h`; `dir` is a
// fresh temporary directory.
class Curve_File : public ::testing::Test, public Editor_Frames {
protected:
    testsupport::Temp_Dir dir;
};

TEST_F(Curve_File, GoldenBytes) {
    const std::string path = dir.file("one.ovxcurve");
    example_key(keys);
    ASSERT_TRUE(tessel_curve_editor::save_curve_file(h.ctx()->vfsys_ctx, path, keys));
    const std::string file = testsupport::read_file(path);
    // Written by hand from the format's description, byte by byte.
    EXPECT_EQ(file, testsupport::read_file(FUMO_TEST_DATA_DIR "/one_key.ovxcurve"));
    // The file opens with a fixed 7-byte lead, then the first key's "value" name and its 0.5 as
    // one byte followed by the double's 8 bytes.
    const std::string head = std::string("\x10\x11\x0e\x05\0\0\0", 7) + "value" + "\x09" + bytes_of(0.5);
    ASSERT_EQ(file.substr(0, head.size()), head);

    // The second tangent's names and "Bezier" point back at their first writing.
    const size_t right = file.find("tangent_right");
    ASSERT_NE(right, std::string::npos);
    const std::string rest = file.substr(right + std::strlen("tangent_right"));
    ASSERT_EQ(rest[0], '\x11');
    // A reference is the byte 0x0f and a 4-byte offset read in host order; the name's text starts
    // 4 bytes past that offset and must be the name's first appearance in the file.
    const auto ref_at = [&](size_t at, std::string_view name) {
        ASSERT_EQ(rest[at], '\x0f') << name;
        uint32_t offset = 0;
        std::memcpy(&offset, rest.data() + at + 1, 4);
        EXPECT_EQ(file.substr(offset + 4, name.size()), name);
        EXPECT_EQ(file.find(std::string(name)), offset + 4) << "the first writing";
    };
    ref_at(1, "mode");
    ref_at(6, "Bezier");
    ref_at(11, "delta_time");
    // Each reference takes 5 bytes, putting "Bezier" at 6 and "delta_time" at 11; that reference
    // plus its 9-byte value put "delta_value" at 25.
    ref_at(11 + 5 + 9, "delta_value");

    curve::Key_Array none;
    ASSERT_TRUE(tessel_curve_editor::save_curve_file(h.ctx()->vfsys_ctx, path, none));
    EXPECT_EQ(testsupport::read_file(path), std::string("\x10\x12"));
    // `keys` still holds the example key here, so this checks that loading replaces the array
    // instead of appending to it.
    ASSERT_TRUE(tessel_curve_editor::load_curve_file(h.ctx()->vfsys_ctx, path, keys));
    EXPECT_TRUE(keys.empty());
}

TEST_F(Curve_File, SaveAndLoadThroughTheMenuKeepEveryBit) {
    curve::add_key_to_array(keys, 0.1, 0.3, false);
    curve::add_key_to_array(keys, 0.6, 0.9, true);
    curve::add_key_to_array(keys, 0.8, 1.0 / 3, false);
    // A Free handle and values such as 1/3 and -1/7, which have no short decimal form, make any
    // rounding on the way show up.
    keys[1]->handle_type = curve::Tangent_Handle_Type::Free;
    keys[1]->tangents[1] = {curve::Tangent_Mode::Smooth, 0.0625, -1.0 / 7};
    frame({});
    curve::Key_Array saved;
    // Deep copies kept apart from `keys`, which the load below overwrites; they are freed at the
    // end of the test.
    for (const auto& k : keys) saved.push_back(std::make_unique<curve::Key>(*k));

    dialogs.answer = dir.file("c.ovxcurve");
    menu({300, 280}, "Save...");
    EXPECT_EQ(dialogs.title, "Save Curve");
    curve::clear_keys_array(keys);
    curve::add_key_to_array(keys, 0.5, 0.5, false);
    frame({});
    menu({300, 280}, "Load...");
    EXPECT_EQ(dialogs.title, "Open Curve");
    ASSERT_EQ(keys.size(), saved.size());
    // Comparing bit patterns also tells 0.0 from -0.0, which == treats as equal.
    const auto bits = [](double d) { return std::bit_cast<uint64_t>(d); };
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bits(keys[i]->value), bits(saved[i]->value));
        EXPECT_EQ(bits(keys[i]->position), bits(saved[i]->position));
        EXPECT_EQ(keys[i]->handle_type, saved[i]->handle_type);
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(keys[i]->tangents[t].mode, saved[i]->tangents[t].mode);
            EXPECT_EQ(bits(keys[i]->tangents[t].delta_time), bits(saved[i]->tangents[t].delta_time));
            EXPECT_EQ(bits(keys[i]->tangents[t].delta_value), bits(saved[i]->tangents[t].delta_value));
        }
    }
    curve::delete_keys_array(saved);
}

TEST_F(Curve_File, ForeignAndBrokenFiles) {
    curve::add_key_to_array(keys, 0.2, 0.4, false);
    const std::string path = dir.file("two.ovxcurve");
    ASSERT_TRUE(tessel_curve_editor::save_curve_file(h.ctx()->vfsys_ctx, path, keys));
    // The first key's bytes do not depend on what follows: the second starts where the
    // one-key file's closing End stands.
    const size_t second = testsupport::read_file(path).size() - 1;
    curve::add_key_to_array(keys, 0.7, 0.6, false);
    ASSERT_TRUE(tessel_curve_editor::save_curve_file(h.ctx()->vfsys_ctx, path, keys));
    const std::string two = testsupport::read_file(path);

    // An Object where the Array belongs: nothing changes.
    ASSERT_TRUE(testsupport::write_file(path, "\x11" + two.substr(1)));
    EXPECT_FALSE(tessel_curve_editor::load_curve_file(h.ctx()->vfsys_ctx, path, keys));
    // A refused load and a missing file both leave the two keys in place.
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_FALSE(tessel_curve_editor::load_curve_file(h.ctx()->vfsys_ctx, dir.file("missing.ovxcurve"), keys));
    EXPECT_EQ(keys.size(), 2u);

    // Cut inside the second key: the first stays.
    ASSERT_TRUE(testsupport::write_file(path, two.substr(0, second + 12)));
    // A third key makes the count after the load meaningful: unlike the refusals above, a file cut
    // mid-key keeps the keys read before the cut and drops all others.
    curve::add_key_to_array(keys, 0.9, 0.9, false);
    dialogs.answer = path;
    menu({300, 280}, "Load...");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->position, 0.2);
    EXPECT_EQ(keys[0]->value, 0.4);
}

TEST_F(Curve_File, AFailedSaveIsLoggedAndShown) {
    curve::add_key_to_array(keys, 0.2, 0.4, false);
    frame({});
    dialogs.answer = dir.file("no/such/folder/c.ovxcurve");
    testsupport::Log_Capture log;
    menu({300, 280}, "Save...");
    size_t errors = 0;
    for (runtime::Log_Level level : log.levels) errors += level == runtime::Log_Level::Error;
    EXPECT_EQ(errors, 1u) << log.all();
    EXPECT_TRUE(log.contains(*dialogs.answer)) << log.all();
    EXPECT_TRUE(dialog.pending_open);
    EXPECT_NE(dialog.message.find(*dialogs.answer), std::string::npos);

    // With no answer the fake dialog returns nullopt, which the save treats as a cancel; resetting
    // `dialog` makes any new pending_open visible.
    dialogs.answer.reset();
    dialog = {};
    menu({300, 280}, "Save...");
    EXPECT_FALSE(dialog.pending_open) << "a cancelled dialog writes and reports nothing";
}

}  // namespace
}  // namespace curve_editor_test
