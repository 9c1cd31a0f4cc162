// The grid of cards that shows every list of items: project cards with their preview and
// age, media cards for videos and tours.

#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/home_screen/home_screen.h"
#include "tessel/home_screen/item_grid.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/link.h"
#include "tessel/search.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"
#include "tessel/thumbnail.h"
#include "tessel/thumbnail/thumbnail.h"

namespace tessel_home_screen {

namespace {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

constexpr uint64_t ROUNDED_CLIP = 0x4000;
constexpr uint32_t HAND_CURSOR = 0x8000;

struct Card_Size {
    int32_t width, height;
};

// The whole grid uses the size of its first item's kind.
Card_Size card_size(Item_Kind first) {
    switch (first) {
        case Item_Kind::Project: return {340, 254};
        case Item_Kind::Preset:
        case Item_Kind::Template: return {340, 234};
        default: return {340, 300};
    }
}

// Only A–Z are folded; every other byte, including non-ASCII, must match exactly.
bool ascii_equal_fold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int32_t px(const tessel::Context* ui, int32_t pixels) { return tessel::resolve_unit(ui, Unit::px(pixels)); }

// Only the id's low 16 bits matter: id 70000 gives phase 4464.
uint16_t animation_phase(uint64_t id) { return uint16_t(id % 65536); }

// The cell filled with the placeholder: Background4 and the kind's icon.
void placeholder(tessel::Context* ui, uint64_t id, Rect cell, std::string_view icon) {
    tessel::draw_rect(ui, cell, ui->style.color(Color_Id::Background4));
    tessel::draw_icon(ui, id, cell, icon, 0);
}

bool project_card(tessel::Context* ui, Context* home, const Item& item, const tessel::Search_Result& match, bool badge,
                  int64_t now) {
    const Rect cell = tessel::layout_next(ui);
    const bool with_age = item.kind == Item_Kind::Project;
    const int32_t line = px(ui, 20);
    // The picture takes the cell minus a 5-pixel gap and one or two text lines. A project card of
    // height 254 with 20-pixel lines gets 254 − 5 − 40 = 209.
    const Rect picture{cell.x, cell.y, cell.w, cell.h - px(ui, 5) - line * (with_age ? 2 : 1)};
    const Rect title{cell.x, picture.y + picture.h + px(ui, 5), cell.w, line};

    const uint64_t id = tessel::get_id(ui, item.name);
    // Only the picture reacts to the mouse; the title and age lines below it do not.
    const uint32_t interaction = tessel::update_control(ui, id, picture, HAND_CURSOR);
    tessel::push_clip_rect(ui, picture, true, ROUNDED_CLIP);
    const tessel_thumbnail::Thumbnail* t =
        home->thumbnails != nullptr ? tessel_thumbnail::load_thumbnail_project(home->thumbnails, item.target) : nullptr;
    // Without a thumbnail context, or until the thumbnail has loaded, the placeholder icon is
    // drawn.
    if (t != nullptr && (t->flags & tessel_thumbnail::LOADED)) {
        const tessel_atlas::Thumbnail sheet = tessel_thumbnail::atlas_sheet(*t);
        tessel_thumbnail::draw_frame(ui, tessel::thumbnail_cover_rect(&sheet, picture), *t, animation_phase(id) * 0.01);
    } else {
        placeholder(ui, id, picture, "file_logo_large");
    }
    tessel::draw_control_highlight(ui, id, picture, ROUNDED_CLIP);
    // The badge is a 42-pixel square in the picture's bottom-right corner, clipped with the
    // picture.
    if (badge) {
        const int32_t side = px(ui, 42);
        tessel::draw_icon_image(ui, {picture.x + picture.w - side, picture.y + picture.h - side, side, side},
                                "home_screen_24gb", ui->style.color(Color_Id::White));
    }
    tessel::pop_clip_rect(ui);
    tessel::draw_text_highlighted(ui, title, item.name, tessel::highlight_ranges(match.ranges), 0);
    if (with_age)
        tessel::draw_control_text(ui, {cell.x, title.y + line, cell.w, line}, age_text(now - item.modified),
                                  ui->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
    return (interaction & tessel::Clicked) != 0;
}

}  // namespace

bool tags_contain(const std::vector<std::string>& tags, std::string_view tag) {
    for (const std::string& t : tags)
        if (ascii_equal_fold(t, tag)) return true;
    return false;
}

std::string age_text(int64_t delta_ns) {
    // Anything under one second in either direction is "just now". Otherwise whole seconds,
    // truncated, are formatted; for example, 90e9 ns in the past is 90 seconds plus "ago".
    if (std::llabs(delta_ns) < 1'000'000'000) return "just now";
    return fmt::format("{} {}", tessel::time_remaining_to_string(delta_ns / 1'000'000'000, 1),
                       delta_ns > 0 ? "ago" : "from now");
}

std::string_view video_id(std::string_view url) {
    // Walks back from the end over letters, digits, '_' and '-'. "…watch?v=ab_c-1" gives "ab_c-1",
    // and a URL ending in '/' gives an empty id.
    size_t start = url.size();
    while (start > 0) {
        const char c = url[start - 1];
        const bool id_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-';
        if (!id_char) break;
        --start;
    }
    return url.substr(start);
}

void open_web_address(tessel::Context* ui, std::string_view address) {
    if (tessel::url_openable(address)) ui->hooks.open_url(ui->hooks.app, ui, address);
}

uint32_t media_card(tessel::Context* ui, Context* home, std::string_view icon, std::string_view picture_path,
                    std::string_view title, std::string_view description, const tessel::Search_Result& match) {
    const Rect cell = tessel::layout_next(ui);
    tessel::push_clip_rect(ui, cell, true, ROUNDED_CLIP);
    tessel::push_id_raw(ui, picture_path);
    const int32_t lowered = ui->style.size(tessel::Size_Id::Corner_Radius2);
    // The faint card background starts Corner_Radius2 below the top, leaving the picture's rounded
    // top uncovered.
    tessel::draw_rect(ui, {cell.x, cell.y + lowered, cell.w, cell.h - lowered}, {255, 255, 255, 8});

    const Rect picture{cell.x, cell.y, cell.w, px(ui, 200)};
    // The id is taken under the picture path's pushed id, so cards with equal titles but different
    // pictures stay distinct.
    const uint64_t picture_id = tessel::get_id(ui, title);
    const tessel_thumbnail::Thumbnail* t =
        picture_path.empty() || home->thumbnails == nullptr
            ? nullptr
            : tessel_thumbnail::load_thumbnail_file(home->thumbnails, picture_path, true);
    if (t != nullptr && (t->flags & tessel_thumbnail::LOADED)) {
        const tessel_atlas::Thumbnail sheet = tessel_thumbnail::atlas_sheet(*t);
        tessel::draw_thumbnail_cover(ui, &sheet, picture, animation_phase(picture_id), 0x4400);
    } else {
        placeholder(ui, picture_id, picture, icon);
    }

    const Rect text{cell.x + px(ui, 20), picture.y + picture.h + px(ui, 16), cell.w - 2 * px(ui, 20), px(ui, 28)};
    tessel::push_font(ui, tessel::Font_Id::Font, ui->style.fonts[size_t(tessel::Font_Id::Font2_Bold)]);
    tessel::push_font(ui, tessel::Font_Id::Font_Bold, ui->style.fonts[size_t(tessel::Font_Id::Font2_Bold)]);
    tessel::draw_text_highlighted(ui, text, title, tessel::highlight_ranges(match.ranges), 0);
    tessel::pop_font(ui);
    tessel::pop_font(ui);
    // Only the description's first line is shown, ellipsized to the cell width minus both
    // paddings.
    const std::string_view first_line = description.substr(0, description.find('\n'));
    const int32_t room = cell.w - 2 * ui->style.size(tessel::Size_Id::Padding_X);
    tessel::draw_control_text(ui, {text.x, text.y + text.h, text.w, px(ui, 20)},
                              tessel::ellipsize_text(ui->style.fonts[size_t(tessel::Font_Id::Font)], first_line, room),
                              ui->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);

    // update_control runs after the drawing and covers the whole cell, not just the picture.
    uint32_t interaction = tessel::update_control(ui, picture_id, cell, HAND_CURSOR);
    tessel::draw_control_highlight(ui, picture_id, cell, ROUNDED_CLIP);
    tessel::pop_id(ui);
    tessel::pop_clip_rect(ui);
    // A click is also reported in bit 0, which the grid's callers test.
    if (interaction & tessel::Clicked) interaction |= 1;
    return interaction;
}

Action item_grid(tessel::Context* ui, Context* home, const std::vector<Item>& items, int64_t limit) {
    Action result;
    if (items.empty()) return result;
    const Card_Size size = card_size(items.front().kind);
    tessel::push_size(ui, tessel::Size_Id::Spacing_X, Unit::px(40));
    tessel::push_size(ui, tessel::Size_Id::Spacing_Y, Unit::px(40));
    const int64_t columns = tessel::layout_adaptive_grid(ui, Unit::px(size.width), Unit::px(size.height));
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // A limit of -1 gives a negative budget that never reaches 1, so there is no cap. A limit of 1
    // with three columns stops after three cells. Every item counts against the budget, whether or
    // not its card is drawn.
    int64_t budget = limit * columns;
    // Cells only go down the grid: once one lies below the view, so do all after it, and
    // unless a search or chip hides some, each of them only takes its place.
    const bool all_shown = home->search.empty() && home->tag_filter == 0;
    bool below_view = false;
    for (size_t i = 0; i < items.size(); ++i) {
        // Past the view with nothing filtered, each remaining item only reserves its cell, so the
        // panel keeps its full scroll height without drawing the cards.
        if (below_view && all_shown) {
            tessel::layout_next(ui, true);
            if (budget == 1) break;
            --budget;
            continue;
        }
        const Item& item = items[i];
        tessel::Search_Result match;
        match.matched = true;
        // Without search text every item matches with no highlight ranges.
        if (!home->search.empty()) match = tessel::search_match(item.name, home->search);
        const bool file_kind =
            item.kind == Item_Kind::Project || item.kind == Item_Kind::Preset || item.kind == Item_Kind::Template;
        // Only a chip filter needs every card's tags; otherwise a card's tags are looked up
        // (and its file queued for reading) once it comes into view, for its badge.
        static const std::vector<std::string> no_tags;
        auto tags = [&]() -> const std::vector<std::string>& {
            return file_kind ? meta_cache::get_item(&home->meta_cache, item.target) : no_tags;
        };
        bool shown = match.matched;
        // Selected chips combine with AND: an item must carry every selected tag.
        if (home->tag_filter != 0 && shown) {
            const std::vector<std::string>& filtered = tags();
            for (size_t j = 0; j < std::size(preset_tags) && shown; ++j)
                if (home->tag_filter & (1u << j)) shown = tags_contain(filtered, preset_tags[j].tag);
        }
        // Cells within 320 pixels of the view count as visible, so cards are drawn a little before
        // they scroll in.
        const bool visible = shown && tessel::next_cell_visible(ui, Unit::px(0), Unit::px(320));
        if (shown && !visible && !ui->clip_stack.empty()) {
            const Rect clip = ui->clip_stack.back();
            // below_view is set once a hidden cell lies more than 320 pixels past the clip's
            // bottom, and it then enables the fast path above.
            below_view = ui->last_rect.y >= clip.y + clip.h + px(ui, 320);
        }
        if (visible) {
            tessel::push_id_int(ui, int64_t(i));
            if (file_kind) {
                // The badge shows for file items tagged "24-gb", compared without regard to case.
                if (project_card(ui, home, item, match, tags_contain(tags(), "24-gb"), now))
                    result = {Action_Kind::Open_Item, item};
            } else if (item.kind == Item_Kind::Video) {
                // With no picture base address, the path is empty and media_card draws the
                // placeholder.
                const std::string picture =
                    home->links.video_pictures.empty()
                        ? std::string()
                        : fmt::format("{}/vi/{}/hqdefault.jpg", home->links.video_pictures, video_id(item.target));
                if (media_card(ui, home, "home_screen_play", picture, item.name, item.description, match) & 1)
                    open_web_address(ui, item.target);
            } else if (media_card(ui, home, "tutorial", item.target, item.name, item.description, match) & 1) {
                result = {Action_Kind::Open_Item, item};
            }
            tessel::pop_id(ui);
        }
        // The budget is checked after each item, so the loop stops right after the item that uses
        // the last slot.
        if (budget == 1) break;
        --budget;
    }
    tessel::pop_size(ui);
    tessel::pop_size(ui);
    return result;
}

}  // namespace tessel_home_screen
