/*
 * Edits a file path as a text box, with a small button beside it that opens the file dialog
 * through ctx->vfsys_ctx. The dialog starts in the folder and file taken from the current path, or
 * in the default folder when the path is empty. It returns the text box's result bits, plus
 * Submitted when a file was chosen.
 */
#include <array>

#include "tessel/button.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/textbox.h"

namespace tessel {

namespace {

struct Dialog_Start {
    std::string_view folder, file;
};

// The folder keeps its final "/"; a path without one is all file name.
Dialog_Start dialog_start(std::string_view path, std::string_view default_folder) {
    // Examples: "a/b/c.txt" gives folder "a/b/" and file "c.txt", and "c.txt" gives an empty
    // folder and file "c.txt".
    if (path.empty()) return {default_folder, {}};
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

uint32_t path_field(Context* ctx, std::string* path, std::string_view title,
                    std::span<const vfsys::File_Filter> filters, std::string_view default_folder) {
    // A cell layout holding a row of a filling text column and a 22 px button column, popped
    // before returning.
    push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const std::array<Unit, 2> columns{Unit::fill(), Unit::px(22)};
    layout_row(ctx, columns, {}, true);
    uint32_t result = textbox(ctx, path, "", No_Ellipsis | Align_Right);
    if ((button(ctx, "", "open_finder", Hand_Cursor | No_Background) & Submitted) && ctx->vfsys_ctx != nullptr) {
        // The views point into *path, which is reassigned only after the dialog has returned.
        Dialog_Start start = dialog_start(*path, default_folder);
        std::optional<std::string> chosen =
            vfsys::dialog_open_file(ctx->vfsys_ctx, title, start.folder, start.file, filters);
        // A cancelled dialog leaves the path and the result bits unchanged.
        if (chosen) {
            *path = std::move(*chosen);
            result |= Submitted;
        }
        // The modal dialog saw pointer moves the toolkit did not.
        ctx->hover_id = 0;
        // Clearing the hover and flagging it as updated makes the next hover test start fresh.
        ctx->hover_priority = -1;
        ctx->updated_hover = true;
    }
    pop_layout(ctx);
    return result;
}

}  // namespace tessel
