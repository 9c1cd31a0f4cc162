/*
 * Tests the flipbook grid editor: the box's size from the flipbook's shape, the cell rectangles
 * inside it, and the tag row that edits columns, rows and the frame count. The row tests draw the
 * node's #flipbook_col_row row through Tag_Row_Fixture. They find the box from the positions of
 * its add buttons, then click at cell centres or at icons.
 */
#include "fumorant2/ui/flipbook_grid_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/ui/tests/tag_row_fixture.h"

namespace fumorant2 {
namespace {

// The box is 300 on its longer side and keeps height over width clamped to 0.1..10. For example,
// 1024x4096 is aspect 4, so the box is 300/4 = 75 wide; a size of 0 gives the square.
TEST(Flipbook_Grid, TheBoxTakesTheFlipbooksShapeWithinLimits) {
    struct Case {
        double width, height;
        std::array<int32_t, 2> box;
    };
    const Case cases[] = {
        {1024, 4096, {75, 300}},   // aspect 4
        {1024, 102400, {30, 300}}, // aspect 100, clamped to 10
        {1000, 500, {300, 150}},
        {4096, 64, {300, 30}},     // aspect 1/64, clamped to 0.1
        {0, 0, {300, 300}},        // no size yet
    };
    for (const Case& c : cases) EXPECT_EQ(flipbook_grid_box_size(c.width, c.height), c.box) << c.width << "x" << c.height;
}

// Each cell steps box size over count and gives up the gap, except in the last column or row,
// which runs to the edge. Here 100/3 steps 33, so cells are 31 wide at x 10 and 43, and the last
// starts at 76 and is 110-76 = 34 wide. Rows step 25, giving 23 high, with the last one 70-45 = 25
// high.
TEST(Flipbook_Grid, CellsSplitTheBoxAndTheLastOnesReachItsEdges) {
    const tessel::Rect box{10, 20, 100, 50};
    EXPECT_EQ(flipbook_grid_cell(box, 3, 2, 0, 0, 2), (tessel::Rect{10, 20, 31, 23}));
    EXPECT_EQ(flipbook_grid_cell(box, 3, 2, 1, 0, 2), (tessel::Rect{43, 20, 31, 23}));
    EXPECT_EQ(flipbook_grid_cell(box, 3, 2, 2, 1, 2), (tessel::Rect{76, 45, 34, 25}));
}

struct Flipbook_Rows : Tag_Row_Fixture {
    void SetUp() override {
        Tag_Row_Fixture::SetUp();
        node = graph.add<nodes::Node_Render>();
        node->sizes.flipbook_size = {1024, 512};
    }
    void draw(const tessel_harness::Frame_Input& input = {.mouse_pos = {-10, -10}}) {
        frame(node, "#flipbook_col_row", input);
    }
    std::vector<tessel::Rect> icons_named(std::string_view name) {
        std::vector<tessel::Rect> out;
        for (const auto& [icon, r] : icons)
            if (icon == name) out.push_back(r);
        return out;
    }
    // The grid box, found from its buttons: the column buttons stand right of it, the row
    // buttons below it.
    tessel::Rect box() {
        const tessel::Context* ctx = h.ctx();
        const std::vector<tessel::Rect> adds = icons_named("add_button");
        EXPECT_EQ(adds.size(), 2u);
        const auto column = std::min_element(adds.begin(), adds.end(), [](auto a, auto b) { return a.y < b.y; });
        const auto row = std::max_element(adds.begin(), adds.end(), [](auto a, auto b) { return a.y < b.y; });
        const int32_t height = ctx->style.size(tessel::Size_Id::Height);
        const int32_t right = column->x + column->w / 2 - height / 2 - ctx->style.size(tessel::Size_Id::Spacing_X);
        const int32_t bottom = row->y + row->h / 2 - height / 2 - ctx->style.size(tessel::Size_Id::Spacing_Y);
        const std::array<int32_t, 2> size = flipbook_grid_box_size(1024, 512);
        return {right - size[0], bottom - size[1], size[0], size[1]};
    }
    nodes::Node_Render* node = nullptr;
};

// Cell (2,1) of a 4 by 2 grid is index 1*4+2 = 6, and clicking it sets the frame count to 7. The
// two draws let the layout settle before the box is measured.
TEST_F(Flipbook_Rows, AClickOnACellEndsTheFlipbookWithItsFrame) {
    node->sizes.flipbook_col_row = {4, 2};
    node->unbounded_num_frames = 5;
    draw();
    draw();
    const tessel::Rect b = box();
    const tessel::Rect cell6 = flipbook_grid_cell(b, 4, 2, 2, 1, h.ctx()->style.size(tessel::Size_Id::Divider));
    left_click([&](const tessel_harness::Frame_Input& in) { draw(in); }, {cell6.x + cell6.w / 2, cell6.y + cell6.h / 2});
    EXPECT_EQ(node->unbounded_num_frames, 7);
}

// With one column and one row no subtract icon is drawn. Icons are sorted by y, so the topmost
// belongs to the column strip and the lowest to the row strip.
TEST_F(Flipbook_Rows, ButtonsAddAndRemoveColumnsAndRowsButNeverTheLastOne) {
    node->sizes.flipbook_col_row = {1, 1};
    draw();
    draw();
    EXPECT_TRUE(icons_named("subtract").empty());
    ASSERT_EQ(icons_named("add_button").size(), 2u);
    const auto click_icon = [&](std::string_view name, bool lowest) {
        draw();
        draw();
        std::vector<tessel::Rect> found = icons_named(name);
        ASSERT_FALSE(found.empty());
        std::sort(found.begin(), found.end(), [](auto a, auto b) { return a.y < b.y; });
        const tessel::Rect r = lowest ? found.back() : found.front();
        left_click([&](const tessel_harness::Frame_Input& in) { draw(in); }, {r.x + r.w / 2, r.y + r.h / 2});
    };
    click_icon("add_button", false);  // the column strip's
    EXPECT_EQ(node->sizes.flipbook_col_row[0], 2);
    click_icon("add_button", true);  // the row strip's
    EXPECT_EQ(node->sizes.flipbook_col_row[1], 2);
    click_icon("subtract", true);  // below the box: the row strip's
    EXPECT_EQ(node->sizes.flipbook_col_row[1], 1);
    click_icon("subtract", false);
    EXPECT_EQ(node->sizes.flipbook_col_row[0], 1);
    draw();
    EXPECT_TRUE(icons_named("subtract").empty());
}

}  // namespace
}  // namespace fumorant2
