#include "fumorant2/ui/viewport_tab_previews.h"

#include "fumorant2/ui/viewport_area.h"
#include "tessel/layout.h"

namespace fumorant2 {

namespace {

void empty_view(tessel::Context* ctx) {
    notice_box(ctx, "empty_capture_view");
    tessel::layout_next(ctx);  // the box's text area: nothing to say yet
}

}  // namespace

void ui_capture_preview(tessel::Context* ctx, Main_Ui*, tessel::Rect) { empty_view(ctx); }

void ui_export_preview(tessel::Context* ctx, Main_Ui*, tessel::Rect, Export_Preview_State*) { empty_view(ctx); }

}  // namespace fumorant2
