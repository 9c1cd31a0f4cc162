/*
 * Sets up and tears down the home screen's context. init_context wires in the shared HTTP,
 * file-system and thumbnail services and the tag reader, and formats the version as
 * "major.minor.patch". deinit_context clears the items, the meta cache, the arena blocks and the
 * pending requests.
 */
#include <fmt/format.h>

#include "tessel/context.h"
#include "tessel/home_screen/home_screen.h"
#include "tessel/thumbnail/thumbnail.h"

namespace tessel_home_screen {

void init_context(Context* ctx, tessel::Context* ui, http::Context* http, tessel_thumbnail::Context* thumbnails,
                  meta_cache::Read_Tags_Proc read_tags) {
    ctx->http = http;
    ctx->vfsys = ui->vfsys_ctx;
    ctx->thumbnails = thumbnails;
    ctx->meta_cache.vfsys = ui->vfsys_ctx;
    ctx->meta_cache.read_tags = read_tags;
    ctx->version_text = fmt::format("{}.{}.{}", program_version[0], program_version[1], program_version[2]);
}

void deinit_context(Context* ctx) {
    clear_items(ctx);
    ctx->items = {};
    meta_cache::delete_cache(&ctx->meta_cache);
    ctx->arena.blocks.clear();
    ctx->pending = {};
}

}  // namespace tessel_home_screen
