#pragma once
// The look of the toolkit: 26 sizes, 108 colours, a scale, a line height and 12 font
// slots. Widgets read every size and colour from the context's current style; callers
// change them for a subtree by pushing and popping (style_stack.h).
//
// Every enumeration here has a name table: the icon alias file and the configuration
// name colours and sizes by their member names, letter for letter.

#include <array>
#include <cstdint>

#include "binser/names.h"
#include "binser/names.h"
#include "tessel/renderer/draw_list.h"

namespace tessel_renderer {
struct Font;
}

namespace tessel {

using Color = tessel_renderer::Color;

enum class Size_Id : int32_t {
    Padding_X, Padding_Y, Spacing_X, Spacing_Y, Divider, Content_Padding_X, Content_Padding_Y,
    Corner_Radius, Corner_Radius2, Height, Menu_Item_Height, Header_Height, Title_Height,
    Title_Padding_X, Width, Min_Tab_Width, Max_Tab_Width, Node_Width, Label_Width, Param_Width,
    Param_Width2, Scrollbar_Size, Checkbox_Size, Window_Resize_Size, Treenode_Indent, Tool_Button_Size,
};
FUMO_ENUM_NAMES(Size_Id, Padding_X, Padding_Y, Spacing_X, Spacing_Y, Divider, Content_Padding_X,
                Content_Padding_Y, Corner_Radius, Corner_Radius2, Height, Menu_Item_Height, Header_Height,
                Title_Height, Title_Padding_X, Width, Min_Tab_Width, Max_Tab_Width, Node_Width, Label_Width,
                Param_Width, Param_Width2, Scrollbar_Size, Checkbox_Size, Window_Resize_Size, Treenode_Indent,
                Tool_Button_Size)
inline constexpr int SIZE_ID_COUNT = 26;

FUMO_ENUM(Color_Id, int32_t,
    Text, Text_Header, Text_Dim, Text_Highlight, Dimmer, Background, Background2, Background3,
    Background4, Section_Header_Background, Node_Background, Node_Background_Footer,
    Node_Background_Previz, Disabled_Node_Background, Group_Header, Header_Background,
    Tooltip_Background, Treenode_Background, Modal_Background, Selection_Background,
    Selection_Border, Selected, Divider, Widget, Textbox_Background, Widget_Highlight,
    Widget_Highlight2, Widget_Selected, Viewport_Widget, Viewport_Widget_Highlight,
    Viewport_Accent, Grid_Line, Grid_Dot, Accent, Accent_Background, Dynamic_Accent, Locked,
    Favorite, Settings_Icon, Record, Error, Attention, Success, Almost_White, White, Black,
    Axis_X, Axis_Y, Axis_Z, Icon1, Icon2, Icon3, Icon_Disk, Icon_Twitter,
    Icon_Facebook, Icon_Youtube, Icon_Linkedin, Community, Panel_Icon, Node_Primitive1,
    Node_Primitive2, Node_Primitive3, Node_Forces, Node_Camera, Node_Collider_Red,
    Node_Collider_Green, Node_Collider_Blue, Node_Light1, Node_Light2, Node_Light3, Node_Drain,
    Node_Appearance, Node_Emitter, Node_Particles_Emitter, Node_Volume, Node_Particles_Manager,
    Node_Render, Node_Ground, Node_Sky, Node_Simulation, Node_Gradient, Node_Curve,
    Node_Import, Node_Export, Node_Grey_Color, Pin_Heightmap, Pin_Mask, Pin_Domain, Pin_Color,
    Pin_UV, Pin_Normal, Pin_Islands, Pin_Geometry, Pin_Grayscale, Node_Generator,
    Node_Modifier, Node_Filter, Node_Mask, Node_Lighting, Node_Renderer, Node_Color, Node_Warp,
    Node_Grayscale, Node_Utils, Node_Geometry, Node_Normal, Node_Islands, Node_Particles)
inline constexpr int COLOR_ID_COUNT = 108;
static_assert(binser::enum_members<Color_Id>.size() == COLOR_ID_COUNT);

enum class Font_Id : int32_t {
    Font, Font_Bold, Font2, Font2_Bold, Font_Small, Font_Small_Bold, Font_Large, Font_Large_Bold,
    Font_Huge, Font_Huge_Bold, Font_Mono, Font_Mono_Bold,
};
FUMO_ENUM_NAMES(Font_Id, Font, Font_Bold, Font2, Font2_Bold, Font_Small, Font_Small_Bold, Font_Large,
                Font_Large_Bold, Font_Huge, Font_Huge_Bold, Font_Mono, Font_Mono_Bold)
inline constexpr int FONT_ID_COUNT = 12;

// Copied as one value; `sizes` are pixels already multiplied by `scale`.
struct Style {
    std::array<int32_t, SIZE_ID_COUNT> sizes{};
    std::array<Color, COLOR_ID_COUNT> colors{};
    double scale = 1.0;
    double line_height = 1.4;
    std::array<int64_t, FONT_ID_COUNT> font_sizes{};
    std::array<tessel_renderer::Font*, FONT_ID_COUNT> fonts{};

    int32_t& size(Size_Id id) { return sizes[size_t(id)]; }
    int32_t size(Size_Id id) const { return sizes[size_t(id)]; }
    Color& color(Color_Id id) { return colors[size_t(id)]; }
    Color color(Color_Id id) const { return colors[size_t(id)]; }
    tessel_renderer::Font*& font(Font_Id id) { return fonts[size_t(id)]; }
};

// The toolkit's own look, unscaled: what the application starts from.
Style initial_style();

// A length: logical pixels (scaled; negative values are physical pixels), a style size,
// or empty (tag 0), which layouts read as "fill".
struct Unit {
    enum class Tag : uint8_t { Empty = 0, Pixels = 1, Size = 2 };
    Tag tag = Tag::Empty;
    int32_t pixels = 0;
    Size_Id size = Size_Id::Padding_X;

    static constexpr Unit px(int32_t value) { return {Tag::Pixels, value, Size_Id::Padding_X}; }
    static constexpr Unit of(Size_Id id) { return {Tag::Size, 0, id}; }
    static constexpr Unit fill() { return {}; }
};

// Each saves the value the slot had before its push.
struct Size_Stack_Item {
    Size_Id id{};
    int32_t size = 0;
};
struct Color_Stack_Item {
    Color_Id id{};
    Color color{};
};
struct Font_Stack_Item {
    Font_Id id{};
    tessel_renderer::Font* font = nullptr;
};

}  // namespace tessel
