/*
 * Builds the context menu for curve keys: an Interpolation Mode submenu, a Handle Type submenu and
 * a Reset Handle entry. Each choice applies to every key in `selected`, or to `key` alone when the
 * selection is empty, while the check marks show only the state of `key`. Choosing a mode sets it
 * on both tangents of each key, and switching a key to Aligned first makes its handles collinear.
 */
#include "tessel/curve_key_menu.h"

#include <string_view>

#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"

namespace tessel {

namespace {

constexpr uint64_t ENTRY_OPTIONS = Hand_Cursor | Square_Corners;

struct Mode_Entry {
    std::string_view label;
    curve::Tangent_Mode mode;
};
constexpr Mode_Entry MODE_ENTRIES[] = {{"Bézier", curve::Tangent_Mode::Bezier},
                                       {"Smooth", curve::Tangent_Mode::Smooth},
                                       {"Linear", curve::Tangent_Mode::Linear},
                                       {"Constant", curve::Tangent_Mode::Constant}};

struct Handle_Entry {
    std::string_view label;
    curve::Tangent_Handle_Type type;
};
constexpr Handle_Entry HANDLE_ENTRIES[] = {{"Aligned", curve::Tangent_Handle_Type::Aligned},
                                           {"Free", curve::Tangent_Handle_Type::Free},
                                           {"Auto Clamped", curve::Tangent_Handle_Type::Auto_Clamped},
                                           {"Auto Vectored", curve::Tangent_Handle_Type::Auto_Vectored}};

// True only when the entry is submitted; the check icon marks the current choice.
bool chosen(Context* ctx, std::string_view label, bool checked) {
    return menu_item(ctx, label, "", checked ? "check_button" : "blank", ENTRY_OPTIONS) & Submitted;
}

// Makes the handles collinear: both become the half difference, the outgoing one negated.
void align_handles(curve::Key* key) {
    curve::Tangent& in = key->tangents[0];
    curve::Tangent& out = key->tangents[1];
    // Example: in (−0.1, 0.05) and out (0.3, 0.1) give (−0.2, −0.025), so in becomes (−0.2,
    // −0.025) and out (0.2, 0.025).
    const double time = (in.delta_time - out.delta_time) / 2, value = (in.delta_value - out.delta_value) / 2;
    in.delta_time = time;
    in.delta_value = value;
    out.delta_time = -time;
    out.delta_value = -value;
}

}  // namespace

void curve_key_menu(Context* ctx, curve::Key* key, std::span<curve::Key* const> selected, double handle_length) {
    // A one-element span over the `key` parameter itself, valid for this call.
    const std::span<curve::Key* const> keys = selected.empty() ? std::span<curve::Key* const>(&key, 1) : selected;

    if (begin_submenu(ctx, "Interpolation Mode", "")) {
        for (const Mode_Entry& entry : MODE_ENTRIES) {
            // The check follows the incoming tangent's mode, even when the outgoing one differs.
            if (!chosen(ctx, entry.label, key->tangents[0].mode == entry.mode)) continue;
            for (curve::Key* each : keys) each->tangents[0].mode = each->tangents[1].mode = entry.mode;
        }
        end_popup(ctx);
    }
    if (begin_submenu(ctx, "Handle Type", "")) {
        for (const Handle_Entry& entry : HANDLE_ENTRIES) {
            if (!chosen(ctx, entry.label, key->handle_type == entry.type)) continue;
            for (curve::Key* each : keys) {
                // Only keys switching to Aligned are realigned, so choosing Aligned again leaves
                // the handle lengths as they are.
                if (entry.type == curve::Tangent_Handle_Type::Aligned &&
                    each->handle_type != curve::Tangent_Handle_Type::Aligned)
                    align_handles(each);
                each->handle_type = entry.type;
            }
        }
        end_popup(ctx);
    }
    if (menu_item(ctx, "Reset Handle", "", "", ENTRY_OPTIONS) & Submitted) {
        for (curve::Key* each : keys) {
            each->handle_type = curve::Tangent_Handle_Type::Auto_Clamped;
            // Flat handles, handle_length long on each side.
            each->tangents[0] = {curve::Tangent_Mode::Bezier, -handle_length, 0};
            each->tangents[1] = {curve::Tangent_Mode::Bezier, handle_length, 0};
        }
    }
}

}  // namespace tessel
