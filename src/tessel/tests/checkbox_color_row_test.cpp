/*
 * Checks checkbox_color_row over repeated harness frames. A click on the check box flips the flag
 * and a click on the label does nothing. A click on the swatch opens a colour picker window, whose
 * id the test rebuilds from the flag's address.
 */
#include "tessel/labels.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

TEST(Checkbox_Color_Row, TheCheckBoxFlipsTheFlagAndTheSwatchOpensThePickerOfTheRow) {
    tessel_harness::Harness h;
    // Row ids hang off the flag's address: the flag lives on the heap, as in a settings record.
    auto flag = std::make_unique<bool>(false);
    std::array<double, 3> color{1, 0.5, 0};
    const Rect row{10, 10, 400, 22};  // label 10..244, check box 252..327, swatch 335..410
    auto frame = [&](const Frame_Input& input) {
        h.begin_frame(input);
        queue_rect(h.ctx(), row);
        checkbox_color_row(h.ctx(), "Fog", flag.get(), color);
        h.end_frame();
    };
    auto click = [&](std::array<int32_t, 2> at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
    };
    click({265, 20});
    EXPECT_TRUE(*flag);
    click({100, 20});  // the label does not react
    EXPECT_TRUE(*flag);

    // The id chain follows the row's scoping: the flag's address hashed from the FNV basis, then 1
    // for the row, then the swatch and picker labels.
    const uint64_t flag_scope = hash_u64(FNV_OFFSET_BASIS, uint64_t(reinterpret_cast<uintptr_t>(flag.get())));
    const uint64_t row_scope = hash_u64(flag_scope, 1);
    const uint64_t picker = hash_label(hash_label(row_scope, "##color"), "Color Picker");
    // The picker must not exist before the swatch is clicked, so its appearance below comes from
    // that click.
    EXPECT_EQ(get_window_by_id(h.ctx(), picker, No_Create), nullptr);
    click({380, 20});
    Window* opened = get_window_by_id(h.ctx(), picker, No_Create);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->open);
    // Opening the picker leaves the flag as the first click set it.
    EXPECT_TRUE(*flag);
}

}  // namespace
}  // namespace tessel
