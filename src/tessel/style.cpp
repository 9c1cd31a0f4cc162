/*
 * Builds the toolkit's starting Style from three constant tables: a pixel value for each size id,
 * a colour for a subset of colour ids, and a point size per font slot in Font_Id order.
 * initial_style copies each table into a default-constructed Style, so a colour id missing from
 * its table keeps the array's zero value. Every font pointer stays null, because only the sizes
 * are stored here. The result is unscaled: scale is 1.0, so its sizes already equal logical
 * pixels.
 */
#include "tessel/style.h"

namespace tessel {

namespace {

// Pairs a size id with its starting value in logical pixels. The table lists each of the 26 ids
// once, so every slot of Style::sizes gets a value.
struct Size_Entry {
    Size_Id id;
    int32_t px;
};
// Param_Width2 starts at 0, which resolve_unit_or_fill reads as fill when a layout uses that size.
constexpr Size_Entry INITIAL_SIZES[] = {
    {Size_Id::Padding_X, 8},        {Size_Id::Padding_Y, 8},        {Size_Id::Spacing_X, 8},
    {Size_Id::Spacing_Y, 8},        {Size_Id::Divider, 1},          {Size_Id::Content_Padding_X, 24},
    {Size_Id::Content_Padding_Y, 24}, {Size_Id::Corner_Radius, 4},  {Size_Id::Corner_Radius2, 8},
    {Size_Id::Height, 22},          {Size_Id::Menu_Item_Height, 26}, {Size_Id::Header_Height, 62},
    {Size_Id::Title_Height, 32},    {Size_Id::Title_Padding_X, 16}, {Size_Id::Width, 145},
    {Size_Id::Min_Tab_Width, 100},  {Size_Id::Max_Tab_Width, 160},  {Size_Id::Node_Width, 125},
    {Size_Id::Label_Width, 90},     {Size_Id::Param_Width, 120},    {Size_Id::Param_Width2, 0},
    {Size_Id::Scrollbar_Size, 17},  {Size_Id::Checkbox_Size, 14},   {Size_Id::Window_Resize_Size, 4},
    {Size_Id::Treenode_Indent, 6},  {Size_Id::Tool_Button_Size, 36},
};

// Indexed by Font_Id, so each regular and bold pair shares a size: Font and Font_Bold are 12, the
// Font2 pair 14, Small 11, Large 18, Huge 24 and Mono 12. A Font_Id added without an entry here
// would be zero-filled by the array initialiser.
constexpr int64_t INITIAL_FONT_SIZES[FONT_ID_COUNT] = {12, 12, 14, 14, 11, 11, 18, 18, 24, 24, 12, 12};

// Order does not matter, because each entry is written by id; a repeated id would keep the later
// colour.
struct Color_Entry {
    Color_Id id;
    Color color;
};
// Ids not listed start transparent black.
constexpr Color_Entry INITIAL_COLORS[] = {
    {Color_Id::Text, {255, 255, 255, 190}},
    {Color_Id::Text_Header, {255, 255, 255, 255}},
    {Color_Id::Text_Dim, {255, 255, 255, 96}},
    {Color_Id::Text_Highlight, {112, 191, 255, 255}},
    {Color_Id::Dimmer, {255, 255, 255, 48}},
    {Color_Id::Background, {37, 40, 41, 255}},
    {Color_Id::Background2, {32, 34, 35, 255}},
    {Color_Id::Background3, {28, 30, 32, 255}},
    {Color_Id::Background4, {14, 15, 15, 255}},
    {Color_Id::Section_Header_Background, {32, 34, 35, 255}},
    {Color_Id::Node_Background, {26, 27, 29, 255}},
    {Color_Id::Disabled_Node_Background, {31, 33, 34, 255}},
    {Color_Id::Group_Header, {54, 57, 58, 255}},
    {Color_Id::Tooltip_Background, {17, 17, 18, 255}},
    {Color_Id::Modal_Background, {0, 0, 0, 180}},
    {Color_Id::Selection_Background, {0, 0, 0, 40}},
    {Color_Id::Selection_Border, {112, 191, 255, 150}},
    {Color_Id::Selected, {255, 255, 255, 18}},
    {Color_Id::Divider, {24, 26, 28, 255}},
    {Color_Id::Widget, {50, 52, 53, 255}},
    {Color_Id::Textbox_Background, {29, 31, 33, 255}},
    {Color_Id::Widget_Highlight, {255, 255, 255, 18}},
    {Color_Id::Widget_Highlight2, {255, 255, 255, 28}},
    {Color_Id::Widget_Selected, {20, 55, 82, 255}},
    {Color_Id::Viewport_Widget, {0, 0, 0, 180}},
    {Color_Id::Grid_Line, {44, 46, 47, 255}},
    {Color_Id::Grid_Dot, {47, 50, 51, 255}},
    {Color_Id::Accent, {0, 120, 215, 255}},
    {Color_Id::Accent_Background, {0, 120, 215, 255}},
    {Color_Id::Dynamic_Accent, {226, 113, 194, 255}},
    {Color_Id::Locked, {137, 146, 151, 77}},
    {Color_Id::Favorite, {244, 195, 85, 255}},
    {Color_Id::Settings_Icon, {55, 167, 255, 255}},
    {Color_Id::Record, {240, 146, 143, 255}},
    {Color_Id::Error, {255, 85, 85, 255}},
    {Color_Id::Attention, {254, 197, 69, 255}},
    {Color_Id::Success, {99, 194, 112, 255}},
    {Color_Id::White, {255, 255, 255, 255}},
    {Color_Id::Black, {0, 0, 0, 255}},
    {Color_Id::Axis_X, {255, 15, 0, 255}},
    {Color_Id::Axis_Y, {0, 230, 0, 255}},
    {Color_Id::Axis_Z, {0, 137, 255, 255}},
    {Color_Id::Icon1, {137, 146, 151, 255}},
    {Color_Id::Icon2, {221, 230, 235, 255}},
    {Color_Id::Icon3, {137, 146, 151, 128}},
    {Color_Id::Icon_Disk, {227, 227, 227, 255}},
    {Color_Id::Icon_Twitter, {0, 170, 236, 255}},
    {Color_Id::Icon_Facebook, {27, 119, 242, 255}},
    {Color_Id::Icon_Youtube, {236, 90, 83, 255}},
    {Color_Id::Icon_Linkedin, {52, 125, 182, 255}},
    {Color_Id::Community, {88, 101, 242, 255}},
    {Color_Id::Panel_Icon, {225, 120, 120, 255}},
    {Color_Id::Node_Primitive1, {137, 146, 151, 255}},
    {Color_Id::Node_Primitive2, {255, 151, 102, 255}},
    {Color_Id::Node_Primitive3, {255, 103, 150, 255}},
    {Color_Id::Node_Forces, {115, 192, 254, 255}},
    {Color_Id::Node_Camera, {140, 226, 235, 255}},
    {Color_Id::Node_Collider_Red, {226, 81, 81, 255}},
    {Color_Id::Node_Collider_Green, {99, 193, 111, 255}},
    {Color_Id::Node_Collider_Blue, {69, 136, 229, 255}},
    {Color_Id::Node_Light1, {255, 228, 167, 255}},
    {Color_Id::Node_Light2, {108, 108, 108, 255}},
    {Color_Id::Node_Light3, {196, 196, 196, 255}},
    {Color_Id::Node_Drain, {133, 196, 94, 255}},
    {Color_Id::Node_Emitter, {89, 255, 200, 255}},
    {Color_Id::Node_Particles_Emitter, {89, 255, 200, 255}},
    {Color_Id::Node_Volume, {139, 139, 144, 255}},
    {Color_Id::Node_Particles_Manager, {139, 139, 144, 255}},
    {Color_Id::Node_Render, {255, 126, 166, 255}},
    {Color_Id::Node_Ground, {214, 142, 102, 255}},
    {Color_Id::Node_Sky, {46, 205, 255, 255}},
    {Color_Id::Node_Simulation, {226, 113, 194, 255}},
    {Color_Id::Node_Gradient, {142, 159, 255, 255}},
    {Color_Id::Node_Curve, {128, 128, 128, 255}},
    {Color_Id::Node_Import, {45, 190, 235, 255}},
    {Color_Id::Node_Export, {142, 159, 253, 255}},
};

}  // namespace

// Writes sizes, colours and font sizes by id into a fresh Style, then sets scale and line_height
// to 1.0 and 1.4.
Style initial_style() {
    Style style;
    for (const Size_Entry& e : INITIAL_SIZES) style.size(e.id) = e.px;
    for (const Color_Entry& e : INITIAL_COLORS) style.color(e.id) = e.color;
    // Only the point sizes are filled in; the fonts array stays null, and reload_resized_fonts
    // skips null slots, so a slot gets a font only once something assigns one.
    for (int i = 0; i < FONT_ID_COUNT; ++i) style.font_sizes[size_t(i)] = INITIAL_FONT_SIZES[i];
    style.scale = 1.0;
    style.line_height = 1.4;
    return style;
}

}  // namespace tessel
