#include "fumorant2/export/export.h"
#include "fumorant2/project/project.h"

namespace fumorant2 {

void set_project_thumbnail_from_file(Export_Context* ctx, std::string_view path) {
    if (ctx->host.project == nullptr) return;
    std::unique_ptr<Project_Thumbnail> thumbnail = ctx->host.load_thumbnail_file(ctx->host.app, path);
    if (!thumbnail) return;
    thumbnail->columns = ctx->state.thumbnail_columns;
    thumbnail->rows = ctx->state.thumbnail_rows;
    thumbnail->frame_count = ctx->state.thumbnail_frames;
    ctx->host.project->thumbnail = std::move(thumbnail);
}

}  // namespace fumorant2
