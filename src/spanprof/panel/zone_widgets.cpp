#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/log.h"
#include "spanprof/panel/zone_panel.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "vfsys/process_provider.h"

namespace spanprof {

namespace {

constexpr uint64_t UP_PARENT_FLAGS = tessel::Hand_Cursor | tessel::TEXT_NO_ELLIPSIS | tessel::TEXT_CENTER;
constexpr uint64_t ZONE_BUTTON_FLAGS = tessel::Hand_Cursor | tessel::Square_Corners;

}  // namespace

void up_parent_button(tessel::Context* ctx, tessel::Rect row, bool focused) {
    if (!focused) return;
    const int32_t gap = tessel::resolve_unit(ctx, tessel::Unit::px(4));
    tessel::queue_rect(ctx, {row.x - row.h - gap, row.y, row.h, row.h});
    if (tessel::button(ctx, "###", "arrow_up", UP_PARENT_FLAGS) & tessel::Clicked)
        tessel::perform_shortcut(ctx, UP_PARENT_COMMAND);
    tessel::tooltip(ctx, "Up Parent", "", false, false);
}

void tooltip_row(tessel::Context* ctx, std::string_view label, std::string_view value) {
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, tessel::Unit::px(4));
    tessel::push_size(ctx, tessel::Size_Id::Padding_X, tessel::Unit::px(0));
    const float text_width = tessel_renderer::measure_text(ctx->style.font(tessel::Font_Id::Font), value);
    const int32_t value_width = std::max(tessel::resolve_unit(ctx, tessel::Unit::px(120)),
                                         int32_t(std::ceil(text_width)) + 2 * ctx->style.size(tessel::Size_Id::Padding_X));
    // A negative pixel count is already physical: the measured width is scaled.
    const tessel::Unit widths[] = {tessel::Unit::px(70), tessel::Unit::px(-value_width)};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), label, ctx->style.color(tessel::Color_Id::Text_Dim),
                              tessel::Font_Id::Font, 0);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), value, ctx->style.color(tessel::Color_Id::Text),
                              tessel::Font_Id::Font, tessel::TEXT_NO_ELLIPSIS);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
}

uint32_t zone_button(tessel::Context* ctx, const Profile_Node& node) {
    tessel::push_id_int(ctx, int64_t(node.instance_id));
    tessel::push_color(ctx, tessel::Color_Id::Widget, zone_color(node.zone_key));
    // The label's "###" leaves the id to the scope, so a zone keeps its bar by its instance.
    const uint32_t result = tessel::button(ctx, fmt::format("{}###", node.event.name()), "", ZONE_BUTTON_FLAGS);
    // A label cut short to fit its bar is in the draw lookup only as shown; the bar's full
    // name is added then, so that a zone can be found on the screen by its name.
    const std::vector<tessel::Lookup_Item>& items = ctx->lookup.items;
    if (items.empty() || items.back().str != node.event.name())
        tessel::lookup_push_item(ctx, {tessel::Lookup_Item_Type::Text, ctx->last_rect, 0, node.event.name()});
    if ((result & tessel::Clicked) && ctx->io.modifiers == tessel::set_of(tessel::Modifier_Key::Ctrl))
        open_zone_source(ctx, node);
    tessel::pop_color(ctx);
    tessel::pop_id(ctx);
    return result;
}

void open_zone_source(tessel::Context* ctx, const Profile_Node& node) {
    const char* chosen = std::getenv("FUMORANT_ZONE_EDITOR");
    const std::string editor = chosen != nullptr && chosen[0] != '\0' ? chosen : "subl";
    const std::string place = fmt::format("{}:{}", node.event.location.file_name(), node.event.location.line());
    const std::vector<std::string> command{editor, place};
    runtime::log_info("Spawning: {}", std::vector<std::string>{place});
    if (ctx->vfsys_ctx == nullptr) return;
    // An argument vector, never a shell: a file name cannot change what runs.
    vfsys::posix_process_provider.spawn(ctx->vfsys_ctx, command, {},
                                        {vfsys::Process_Flag::INHERIT_ENVIRONMENT, vfsys::Process_Flag::DETACHED}, "");
}

}  // namespace spanprof
