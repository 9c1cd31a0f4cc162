/*
 * Draws one colour channel of an export mapping as a row of long name, short name and pin inside a
 * single layout cell, taking names and pin colours from the fixed CHANNELS table. The slot's
 * interaction is tracked on the whole cell under an id scoped by the channel number. The cell is
 * then split into three columns, which are reversed when the slot is mirrored.
 */
#include "tessel/channel_slot.h"

#include <array>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

struct Channel {
    std::string_view short_name, long_name, mirrored_long_name;
    Color pin;  // alpha 0: the style's Text colour
};
// Indexed by channel number 0 to 3; only the fourth row has different long names for the two
// sides.
constexpr std::array<Channel, 4> CHANNELS{{
    {"R", "Red", "Red", {0xff, 0x5c, 0x5c, 0xff}},
    {"G", "Green", "Green", {0x3f, 0xbf, 0x34, 0xff}},
    {"B", "Blue", "Blue", {0x08, 0x89, 0xff, 0xff}},
    {"A", "Luminance", "Alpha", {0, 0, 0, 0}},
}};

}  // namespace

uint32_t channel_slot(Context* ctx, int32_t channel, std::string_view long_name, bool mirrored) {
    // Out-of-range channels return before anything is pushed, so there is nothing to pop.
    if (channel < 0 || channel >= int32_t(CHANNELS.size())) return 0;
    const Channel& c = CHANNELS[size_t(channel)];
    // Scoping by the channel keeps the four slots' "#main" ids apart.
    push_id_int(ctx, channel);
    const uint64_t id = get_id(ctx, "#main");
    const Rect slot = layout_next(ctx);
    const uint32_t result = update_control(ctx, id, slot, 0);

    draw_rect(ctx, slot, ctx->style.color(Color_Id::Background3));
    queue_rect(ctx, slot);
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    const Unit normal[] = {Unit::fill(), Unit::px(22), Unit::px(20)};
    const Unit reversed[] = {Unit::px(20), Unit::px(22), Unit::fill()};
    const Unit height[] = {Unit::fill()};
    layout_row(ctx, mirrored ? std::span<const Unit>(reversed) : std::span<const Unit>(normal), height, true);
    // Mirrored columns are laid out pin, short, long from the left; taking them and queueing them
    // back in that order makes the three later layout_next calls return long, short, pin, the same
    // order the unmirrored row yields.
    if (mirrored) {
        // Queued cells come back last first: long name, short name, pin from the right.
        const Rect pin = layout_next(ctx), short_cell = layout_next(ctx), long_cell = layout_next(ctx);
        queue_rect(ctx, pin);
        queue_rect(ctx, short_cell);
        queue_rect(ctx, long_cell);
    }

    // An explicit long name wins; otherwise the table's name for this side is used.
    const std::string_view name = !long_name.empty() ? long_name : mirrored ? c.mirrored_long_name : c.long_name;
    draw_control_text(ctx, layout_next(ctx), name, ctx->style.color(Color_Id::Dimmer), Font_Id::Font,
                      mirrored ? TEXT_RIGHT : 0);
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    // Unmirrored, the short name is right-aligned against the pin at its right; mirrored, it is
    // left-aligned, again beside the pin.
    draw_control_text(ctx, layout_next(ctx), c.short_name, ctx->style.color(Color_Id::Text), Font_Id::Font,
                      TEXT_NO_ELLIPSIS | (mirrored ? 0 : TEXT_RIGHT));
    pop_size(ctx);
    draw_icon_image(ctx, layout_next(ctx), "pin", c.pin.a != 0 ? c.pin : ctx->style.color(Color_Id::Text));
    draw_control_highlight(ctx, id, slot, Square_Corners);

    pop_size(ctx);
    pop_layout(ctx);
    // last_rect is set to the whole slot instead of the pin cell drawn last.
    ctx->last_rect = slot;
    pop_id(ctx);
    return result;
}

}  // namespace tessel
