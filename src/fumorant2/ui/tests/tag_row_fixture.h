#pragma once

// One node's tag row drawn alone in the inspector's layout, over the program's rows, with
// what it drew (texts with their places and colours) and the commands it performed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fumorant2/ui/param_tag.h"
#include "fumorant2/ui/parameters_panel.h"
#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "tessel/tests/glyph_text.h"

namespace fumorant2 {

struct Tag_Row_Fixture : Main_Ui_Fixture {
    void SetUp() override {
        Main_Ui_Fixture::SetUp();
        reader = std::make_unique<tessel_harness::Glyph_Reader>(h);
    }
    void frame(graph::Node* node, std::string_view tag, const tessel_harness::Frame_Input& input = {.mouse_pos = {-10, -10}}) {
        tessel::Context* ctx = h.ctx();
        ctx->lookup.active = true;
        h.begin_frame(input);
        // The platform's frame step: the window that offered to take the hover last frame has it.
        if (ctx->pending_hover_window != nullptr) ctx->hover_window = ctx->pending_hover_window;
        ctx->pending_hover_window = nullptr;
        ctx->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        const tessel::Unit height[] = {tessel::Unit::of(tessel::Size_Id::Height)};
        tessel::layout_row(ctx, fill, height, true);
        tessel_graph_parameters::Parameters_Host host = parameters_host(&ui);
        param_tag_dispatch(ctx, &host, node, tag, param_tag_rows());
        if (tessel::shortcut_performed(ctx, "hard-reset")) ++hard_resets;
        texts.clear();
        icons.clear();
        for (const tessel::Lookup_Item& item : ctx->lookup.items) {
            if (item.type == tessel::Lookup_Item_Type::Text) texts.emplace_back(std::string(item.str), item.rect);
            if (item.type == tessel::Lookup_Item_Type::Icon) icons.emplace_back(std::string(item.str), item.rect);
        }
        h.end_frame();
        runs = reader->runs();
    }
    // A text shortened to its cell (the test font is wide) counts when what is left of it
    // begins the text.
    static bool shows(std::string_view shown, std::string_view text) {
        if (shown == text) return true;
        while (!shown.empty() && (shown.back() == '.' || uint8_t(shown.back()) >= 0x80)) shown.remove_suffix(1);
        return shown.size() >= 3 && text.starts_with(shown);
    }
    std::optional<tessel::Rect> text_rect(std::string_view text) const {
        for (const auto& [t, rect] : texts)
            if (shows(t, text)) return rect;
        return std::nullopt;
    }
    bool drew(std::string_view text) const { return text_rect(text).has_value(); }
    std::optional<tessel::Color> color_of(std::string_view text) const {
        for (const tessel_harness::Glyph_Run& run : runs)
            if (shows(run.text, text)) return run.color;
        return std::nullopt;
    }
    // A click on the drawn text, one frame of the row each.
    void click_text(graph::Node* node, std::string_view tag, std::string_view text) {
        frame(node, tag);
        frame(node, tag);
        const std::optional<tessel::Rect> r = text_rect(text);
        ASSERT_TRUE(r) << text;
        left_click([&](const tessel_harness::Frame_Input& input) { frame(node, tag, input); },
                   {r->x + r->w / 2, r->y + r->h / 2});
    }

    std::unique_ptr<tessel_harness::Glyph_Reader> reader;
    std::vector<std::pair<std::string, tessel::Rect>> texts;
    std::vector<std::pair<std::string, tessel::Rect>> icons;  // by icon name
    std::vector<tessel_harness::Glyph_Run> runs;
    int hard_resets = 0;
};

}  // namespace fumorant2
