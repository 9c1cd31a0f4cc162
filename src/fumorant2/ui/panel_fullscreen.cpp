#include "fumorant2/ui/panel_fullscreen.h"

#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

namespace {

constexpr std::string_view command = "toggle-fullscreen-under-mouse";

}  // namespace

void panel_fullscreen_toggle(tessel::Context* ctx, Main_Ui* ui, uint64_t panel) {
    if (ui->fullscreen_panel != 0 && tessel::shortcut_performed(ctx, command)) {
        ui->fullscreen_panel = 0;
        return;
    }
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    // Asked only over this panel: asking consumes the command, which the panel under the
    // mouse must still find.
    if (tessel::mouse_over_rect(ctx, cell) && tessel::shortcut_performed(ctx, command))
        ui->fullscreen_panel = ui->fullscreen_panel == int64_t(panel) ? 0 : int64_t(panel);
}

}  // namespace fumorant2
