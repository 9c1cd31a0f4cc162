/*
 * Looks up a built-in image by file name with a linear scan of the image table, returning an empty
 * span when no entry matches. At start-up it registers the built-in icon table with the context's
 * icon set, and passes any error message from that registration to runtime::fatal_stop.
 */
#include "tessel/builtin_icons.h"

#include "runtime/log.h"
#include "tessel/context.h"

namespace tessel {

std::span<const uint8_t> find_builtin_image(std::string_view name) {
    for (size_t i = 0; i < builtin_image_table_count; ++i)
        if (builtin_image_table[i].name == name) return builtin_image_table[i].bytes;
    return {};
}

void init_icons(Context* ctx) {
    std::span<const Icon_File> table(builtin_icon_table, builtin_icon_table_count);
    if (std::optional<std::string> error = register_icon_table(&ctx->icons, table)) runtime::fatal_stop(*error);
}

}  // namespace tessel
