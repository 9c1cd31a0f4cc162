// Two selected curve keys on a graph; a right click on either opens the key menu for both:
// "modes=Bezier,Bezier", each key's interpolation ("in/out" when its two segments differ).
// Window coordinates: the graph at x 20, y 20 (400 x 200); the keys' 10-pixel squares
// centred on (120, 160) and (320, 80); the menu opens below the key.

#include <array>
#include <string>
#include <vector>

#include "binser/names.h"
#include "curve/curve.h"
#include "gallery_page.h"
#include "tessel/curve_key_menu.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"

namespace widget_gallery {
namespace {

// One popup id shared by toggle_popup and begin_popup, so a right click opens the same menu that
// is drawn later in the frame.
constexpr std::string_view MENU = "#key_context_menu";

// menu_key points into keys and menu_anchor holds the square that was right-clicked; both stay set
// after the click so the popup is drawn on later frames.
struct Curve_Keys_Page {
    std::array<curve::Key, 2> keys;
    curve::Key* menu_key = nullptr;
    tessel::Rect menu_anchor;
    Curve_Keys_Page() {
        keys[0].position = 0.25;
        keys[0].value = 0.3;
        keys[1].position = 0.75;
        keys[1].value = 0.7;
    }
};

// Gives the enum name of the key's in and out tangent modes, once if they match, else "in/out".
std::string mode_text(const curve::Key& key) {
    const std::string in(binser::enum_name(key.tangents[0].mode)), out(binser::enum_name(key.tangents[1].mode));
    return in == out ? in : in + "/" + out;
}

std::string curve_keys_frame(tessel::Context* ctx, Curve_Keys_Page& page) {
    using tessel::Unit;
    const Unit width[] = {Unit::px(400)};
    const Unit height[] = {Unit::px(200)};
    tessel::layout_row(ctx, width, height, true);
    const tessel::Rect area = tessel::layout_next(ctx);
    tessel::draw_rect(ctx, area, ctx->style.color(tessel::Color_Id::Background4));
    // Maps each key into the area with y flipped, so value 1 is at the top. In a 400x200 area at
    // (20, 20), key 0 lands at (20 + 0.25*400, 20 + 0.7*200) = (120, 160).
    std::array<std::array<int32_t, 2>, 2> centres;
    for (size_t i = 0; i < page.keys.size(); ++i)
        centres[i] = {area.x + int32_t(page.keys[i].position * area.w),
                      area.y + int32_t((1 - page.keys[i].value) * area.h)};
    tessel::draw_line(ctx, centres[0], centres[1], ctx->style.color(tessel::Color_Id::Text));

    for (size_t i = 0; i < page.keys.size(); ++i) {
        // A 10x10 square centred on the key.
        const tessel::Rect square{centres[i][0] - 5, centres[i][1] - 5, 10, 10};
        const uint64_t id = tessel::get_id(ctx, "key " + std::to_string(i));
        // A right click remembers the key and its square and toggles the menu.
        if (tessel::update_control(ctx, id, square, 0) & tessel::Right_Clicked) {
            page.menu_key = &page.keys[i];
            page.menu_anchor = square;
            tessel::toggle_popup(ctx, MENU);
        }
        tessel::draw_rect(ctx, square, ctx->style.color(tessel::Color_Id::Accent));
    }

    // No menu until a key has been right-clicked. last_rect is set to the key's square so the
    // popup opens against the key and not the last laid-out widget.
    if (page.menu_key != nullptr) {
        ctx->last_rect = page.menu_anchor;
        if (tessel::begin_popup(ctx, MENU, Unit::px(200))) {
            // Both keys are passed as the selection, so a menu choice changes each of them.
            const std::array<curve::Key*, 2> selected{&page.keys[0], &page.keys[1]};
            tessel::curve_key_menu(ctx, page.menu_key, selected, 0.1);
            tessel::end_popup(ctx);
        }
    }
    return "modes=" + mode_text(page.keys[0]) + "," + mode_text(page.keys[1]);
}

}  // namespace

extern const Gallery_Page curve_keys_page = make_page<Curve_Keys_Page, curve_keys_frame>("curve_keys");

}  // namespace widget_gallery
