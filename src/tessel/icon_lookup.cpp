/*
 * Looks up icons for the current style scale and builds size-suffixed icon names. Above scale 1
 * the x250 set is used and shrunk; otherwise the x100 set is scaled directly.
 */
#include "tessel/context.h"
#include "tessel/icons.h"

namespace tessel {

Icon find_icon(const Context* ctx, std::string_view name) {
    const double scale = ctx->style.scale;
    // The x250 set is drawn at 2.5 times the base size, so above 100 % it is scaled down.
    const Icon_Scale set = scale > 1 ? Icon_Scale::x250 : Icon_Scale::x100;
    // Example: at scale 1.5 the x250 set is used with a factor of 0.6, so a 40-pixel side becomes
    // 24. At 0.8 the x100 set is multiplied by 0.8.
    const double factor = scale > 1 ? scale / 2.5 : scale;
    const auto& placed = ctx->icons.texture_data[size_t(set)];
    auto it = placed.find(std::string(name));
    if (it == placed.end()) return {};
    Icon icon = it->second;
    // Sizes are cut to integers, and at exactly 1 they are left as placed.
    if (scale != 1)
        for (int32_t& side : icon.size) side = int32_t(side * factor);
    return icon;
}

std::string format_icon_size_name(std::string_view base, bool large) {
    return std::string(base) + (large ? "_large" : "_small");
}

std::string icon_name_for_type(const Type_Icon_Map& types, uint64_t type, bool large) {
    auto it = types.find(type);
    // An unknown type gives only the suffix, "_large" or "_small".
    return format_icon_size_name(it == types.end() ? std::string_view() : std::string_view(it->second.icon), large);
}

}  // namespace tessel
