// One frame of the home screen: the sidebar with the project buttons, the sections and
// the links, and the main panel with the current section's grids.

#include <fmt/format.h>

#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/dropdown.h"
#include "tessel/home_screen/home_screen.h"
#include "tessel/home_screen/item_grid.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/layout.h"
#include "tessel/panel.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/thumbnail/thumbnail.h"

namespace tessel_home_screen {

namespace {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

// The default Color, pushed to hide the divider and the backgrounds of link and navigation
// buttons.
constexpr Color transparent{};
constexpr Color faint_white{255, 255, 255, 8};
constexpr uint64_t HAND = 0x8000;

// Scales a pixel count through the context's unit resolution, so layout math stays in the same
// units as the style sizes.
int32_t px(const tessel::Context* ui, int32_t pixels) { return tessel::resolve_unit(ui, Unit::px(pixels)); }

// One layout row with the given cell widths and a single fixed height.
void row(tessel::Context* ui, std::initializer_list<Unit> widths, int32_t height) {
    const Unit heights[] = {Unit::px(height)};
    tessel::layout_row(ui, std::span<const Unit>(widths.begin(), widths.size()), heights, true);
}

// Either result bit counts as an activation of the button.
bool pressed_or_clicked(uint32_t result) { return (result & (tessel::Submitted | tessel::Clicked)) != 0; }

void section_title(tessel::Context* ui, std::string_view text) {
    row(ui, {Unit::fill()}, 32);
    tessel::draw_control_text(ui, tessel::layout_next(ui), text, ui->style.color(Color_Id::Text),
                              tessel::Font_Id::Font2_Bold, 0);
}

// The id comes from the address of home->search, so the box keeps its state across sections that
// share the same text.
void search_box(tessel::Context* ui, Context* home) {
    tessel::textbox_raw(ui, tessel::get_id_ptr(ui, &home->search), tessel::layout_next(ui), &home->search, "Search",
                        0x3800000);
}

// ---- Sections ---------------------------------------------------------------------------

Action first_click(std::initializer_list<Action> actions) {
    // The earliest non-None action wins, so the caller's argument order sets the priority.
    for (const Action& a : actions)
        if (a.kind != Action_Kind::None) return a;
    return {};
}

Action home_section(tessel::Context* ui, Context* home) {
    Action recent, templates, videos;
    const std::vector<Item> projects = get_items_of_type(home, Item_Kind::Project);
    if (!projects.empty()) {
        section_title(ui, "Recent Projects");
        // Projects are shown newest-modified first, limited to one row of the grid.
        recent = item_grid(ui, home, clone_and_sort_items(projects, Item_Sort_Field::Modified_Date, true), 1);
    }
    const std::pair<Item_Kind, std::string_view> groups[] = {{Item_Kind::Template, "Start From"},
                                                              {Item_Kind::Video, "What's New"}};
    // Each non-empty group gets a 10-pixel spacer row before its title; empty groups leave no gap.
    for (const auto& [kind, title] : groups) {
        const std::vector<Item> items = get_items_of_type(home, kind);
        if (items.empty()) continue;
        row(ui, {Unit::fill()}, 10);
        tessel::layout_next(ui);
        section_title(ui, title);
        (kind == Item_Kind::Template ? templates : videos) = item_grid(ui, home, items, -1);
    }
    // When several grids report a click, recent projects win over templates, and templates over
    // videos.
    return first_click({recent, templates, videos});
}

constexpr std::string_view learn_labels[] = {"Guided Tours", "Tutorials", "Live Streams"};

Action learn_section(tessel::Context* ui, Context* home) {
    bool changed = false;
    std::vector<Unit> widths;
    for (int s = 0; s < 3; ++s)
        if (home->learn_sections & (1u << s)) widths.push_back(Unit::px(-(int32_t(learn_labels[s].size()) * 12 + 2 * px(ui, 12))));
    widths.push_back(Unit::fill());
    // The fill cell pushes the search box into the last, 362-pixel cell.
    widths.push_back(Unit::px(362));
    const Unit heights[] = {Unit::px(32)};
    tessel::layout_row(ui, widths, heights, true);
    for (int s = 0; s < 3; ++s) {
        if (!(home->learn_sections & (1u << s))) continue;
        const bool current = home->learn_section == Learn_Section(s);
        tessel::push_color(ui, Color_Id::Text, ui->style.color(current ? Color_Id::Text : Color_Id::Text_Dim));
        const uint32_t r = tessel::button(ui, learn_labels[s], "", 0x8014);
        tessel::pop_color(ui);
        if (r & tessel::Pressed) {
            home->learn_section = Learn_Section(s);
            changed = true;
        }
        // The current tab is underlined by a 2-pixel accent bar along its bottom edge.
        if (current) {
            const Rect tab = ui->last_rect;
            tessel::draw_rect(ui, {tab.x, tab.y + tab.h - px(ui, 2), tab.w, px(ui, 2)},
                              ui->style.color(Color_Id::Accent));
        }
    }
    // Consumes the fill cell so the search box lands in the 362-pixel cell.
    tessel::layout_next(ui);
    search_box(ui, home);
    const Action grid = item_grid(ui, home, home->items, -1);
    // A tab switch takes priority over a click in the grid on the same frame.
    return changed ? Action{Action_Kind::Section_Changed, {}} : grid;
}

Action presets_section(tessel::Context* ui, Context* home) {
    section_title(ui, "Presets");
    row(ui, {Unit::fill(), Unit::px(362)}, 32);
    const Rect chips = tessel::layout_next(ui);
    // The chips get their own layout inside the first cell; it is popped before the search box, so
    // the box takes the outer row's 362-pixel cell.
    tessel::push_layout(ui, chips, {0, 0});
    tessel::push_size(ui, tessel::Size_Id::Spacing_Y, Unit::px(8));
    std::vector<Unit> widths;
    // A chip's size is its label at 8 pixels per character, plus 26 pixels, plus both paddings. At
    // scale 1 with padding 10, "All" gives 24 + 26 + 20 = 70.
    auto chip_width = [&](std::string_view label) { return Unit::px(-(int32_t(label.size()) * px(ui, 8) + px(ui, 26) + 2 * ui->style.size(tessel::Size_Id::Padding_X))); };
    widths.push_back(chip_width("All"));
    for (const Preset_Tag& tag : preset_tags) widths.push_back(chip_width(tag.label));
    const Unit heights[] = {Unit::px(32)};
    tessel::layout_row(ui, widths, heights, true);
    auto chip = [&](std::string_view label, std::string_view icon, bool selected) {
        const Color accent = ui->style.color(Color_Id::Accent);
        tessel::push_color(ui, Color_Id::Widget,
                           selected ? Color{accent.r, accent.g, accent.b, uint8_t(accent.a * 0.2)}
                                    : ui->style.color(Color_Id::Widget));
        const uint32_t r = tessel::button(ui, label, icon, HAND);
        tessel::pop_color(ui);
        return pressed_or_clicked(r);
    };
    // "All" shows as selected only when no tag bit is set, and clicking it clears every bit.
    if (chip("All", "home_screen_all", home->tag_filter == 0)) home->tag_filter = 0;
    for (size_t j = 0; j < std::size(preset_tags); ++j)
        if (chip(preset_tags[j].label, preset_tags[j].icon, (home->tag_filter >> j) & 1)) home->tag_filter = chip_click(home->tag_filter, j, ui->io.modifiers == tessel::set_of(tessel::Modifier_Key::Ctrl));
    tessel::pop_size(ui);
    tessel::pop_layout(ui);
    search_box(ui, home);
    return item_grid(ui, home, home->items, -1);
}

void sort_controls(tessel::Context* ui, Context* home) {
    tessel::push_id_raw(ui, "#item_sorting");
    // The controls get a nested layout in the 250-pixel cell with no horizontal spacing; the
    // pushed id keeps their ids apart from other widgets.
    tessel::push_layout(ui, tessel::layout_next(ui), {0, 0});
    tessel::push_size(ui, tessel::Size_Id::Spacing_X, Unit::px(0));
    row(ui, {Unit::fill(), Unit::px(32)}, 32);
    static constexpr std::string_view fields[] = {"Name", "Modified Date", "Creation Date"};
    int64_t selected = int64_t(home->sort_field);
    // Only a submitted choice within 0 to 2 changes the field, and choose_sort_field also resets
    // the direction.
    if ((tessel::dropdown(ui, "#field", &selected, fields, Unit::px(250), HAND) & tessel::Submitted) && selected >= 0 &&
        selected < 3) {
        choose_sort_field(home, Item_Sort_Field(selected));
    }
    const std::string_view arrow = home->sort_descending ? "sort_arrow_big_descending" : "sort_arrow_big_ascending";
    if (pressed_or_clicked(tessel::button(ui, "###descending", arrow, 0x8055)))
        home->sort_descending = !home->sort_descending;
    tessel::pop_size(ui);
    tessel::pop_layout(ui);
    tessel::pop_id(ui);
}

Action my_projects_section(tessel::Context* ui, Context* home) {
    tessel::push_size(ui, tessel::Size_Id::Spacing_Y, Unit::px(8));
    section_title(ui, "My Projects");
    // Sort controls go in the 250-pixel cell, the fill cell is skipped, and the search box takes
    // the 362-pixel cell.
    row(ui, {Unit::px(250), Unit::fill(), Unit::px(362)}, 32);
    sort_controls(ui, home);
    tessel::layout_next(ui);
    search_box(ui, home);
    tessel::pop_size(ui);
    return item_grid(ui, home, clone_and_sort_items(home->items, home->sort_field, home->sort_descending), -1);
}

Action section_content(tessel::Context* ui, Context* home) {
    switch (home->section) {
        case Section::Home: return home_section(ui, home);
        case Section::Learn: return learn_section(ui, home);
        case Section::Presets: return presets_section(ui, home);
        case Section::My_Projects: return my_projects_section(ui, home);
        case Section::None: break;
    }
    return {};
}

// ---- Sidebar ----------------------------------------------------------------------------

void begin_nav_group(tessel::Context* ui, int32_t n) {
    const int32_t spacing = ui->style.size(tessel::Size_Id::Spacing_Y);
    // The group holds n rows of 32, 16 pixels of inset, and n-1 spacings converted back to units
    // by dividing by one resolved pixel. At scale 1 with spacing 8, n = 4 gives 128 + 16 + 24 =
    // 168.
    row(ui, {Unit::fill()}, n * 32 + 16 + (n - 1) * spacing / std::max(1, px(ui, 1)));
    const Rect group = tessel::layout_next(ui);
    tessel::draw_rect_rounded(ui, group, faint_white, ui->style.size(tessel::Size_Id::Corner_Radius2), 0xF);
    // The inner layout is inset 8 pixels on every side; the caller must pop it after the group's
    // buttons.
    tessel::push_layout(ui, {group.x + px(ui, 8), group.y + px(ui, 8), group.w - 2 * px(ui, 8), group.h - 2 * px(ui, 8)},
                        {0, 0});
    row(ui, {Unit::fill()}, 32);
}

void link_button(tessel::Context* ui, std::string_view label, std::string_view icon, std::string_view address) {
    tessel::push_color(ui, Color_Id::Widget, transparent);
    // Addresses that url_openable rejects do nothing when clicked.
    if (pressed_or_clicked(tessel::button(ui, label, icon, HAND))) open_web_address(ui, address);
    tessel::pop_color(ui);
}

Action sidebar(tessel::Context* ui, Context* home, Rect pane) {
    Action result;
    const int32_t pad_x = ui->style.size(tessel::Size_Id::Content_Padding_X),
                  pad_y = ui->style.size(tessel::Size_Id::Content_Padding_Y);
    tessel::push_layout(ui, {pane.x + pad_x, pane.y + pad_y, pane.w - 2 * pad_x, pane.h - 2 * pad_y}, {0, 0});
    row(ui, {Unit::fill()}, 8);
    tessel::layout_next(ui);
    row(ui, {Unit::fill()}, 32);
    // New Project is drawn in bold on the accent colour. Open Project is drawn on a transparent
    // background and gets an outline instead.
    tessel::push_font(ui, tessel::Font_Id::Font, ui->style.fonts[size_t(tessel::Font_Id::Font_Bold)]);
    tessel::push_color(ui, Color_Id::Widget, ui->style.color(Color_Id::Accent));
    if (pressed_or_clicked(tessel::button(ui, "New Project", "btn_field_plus", 0x8001))) result.kind = Action_Kind::New_Project;
    tessel::pop_color(ui);
    tessel::pop_font(ui);
    tessel::push_color(ui, Color_Id::Widget, transparent);
    if (pressed_or_clicked(tessel::button(ui, "Open Project", "", 0x8001))) result.kind = Action_Kind::Open_Project;
    tessel::pop_color(ui);
    tessel::draw_rect_rounded_outline(ui, ui->last_rect, ui->style.color(Color_Id::Dimmer),
                                      ui->style.size(tessel::Size_Id::Corner_Radius), 0xF);
    row(ui, {Unit::fill()}, 8);
    tessel::layout_next(ui);

    struct Nav {
        std::string_view label, icon;
        Section section;
    };
    static constexpr Nav navs[] = {{" Home", "nav_tab_home", Section::Home},
                                   {" Learn", "nav_tab_learn", Section::Learn},
                                   {" Presets", "nav_tab_presets", Section::Presets},
                                   {" My Projects", "nav_tab_files", Section::My_Projects}};
    begin_nav_group(ui, 4);
    for (const Nav& nav : navs) {
        tessel::push_color(ui, Color_Id::Widget, home->section == nav.section ? Color{255, 255, 255, 16} : transparent);
        const uint32_t r = tessel::button(ui, nav.label, nav.icon, HAND);
        tessel::pop_color(ui);
        // Only Pressed switches the section; the switch is reported as Section_Changed so
        // home_screen clears the items.
        if (r & tessel::Pressed) {
            home->section = nav.section;
            result.kind = Action_Kind::Section_Changed;
        }
    }
    tessel::pop_layout(ui);
    row(ui, {Unit::fill()}, 8);
    tessel::layout_next(ui);
    begin_nav_group(ui, 2);
    link_button(ui, " Discord", "nav_tab_discord_community", home->links.community);
    link_button(ui, " Forum", "nav_tab_forums", home->links.forum);
    tessel::pop_layout(ui);

    // The social buttons and the version sit at the bottom.
    const int32_t spacing = ui->style.size(tessel::Size_Id::Spacing_Y);
    // The top of the remaining space: the bottom of the link group, plus its 8-pixel inset, plus
    // one spacing.
    const int32_t below = ui->last_rect.y + ui->last_rect.h + px(ui, 8) + spacing;
    // The room reserved below: the 32-pixel social row, 16 for the version and another 16, plus
    // three spacings.
    const int32_t bottom_rows = px(ui, 32 + 16 + 16) + 3 * spacing;
    const int32_t gap = pane.y + pane.h - pad_y - below - bottom_rows;
    // A filler row is added only when there is room, pushing the socials and version to the pane's
    // bottom. On a short pane they simply follow the links.
    if (gap > 0) {
        const Unit filler[] = {Unit::px(-gap)};
        tessel::layout_row(ui, std::span<const Unit>(), filler, true);
        tessel::layout_next(ui);
    }
    row(ui, {Unit::px(36), Unit::px(36), Unit::px(36), Unit::px(36)}, 32);
    const std::pair<std::string_view, const std::string*> socials[] = {{"socials_facebook", &home->links.facebook},
                                                                        {"socials_youtube", &home->links.youtube},
                                                                        {"socials_linkedin", &home->links.linkedin},
                                                                        {"twitterx", &home->links.x}};
    for (const auto& [icon, address] : socials)
        if (pressed_or_clicked(tessel::button(ui, fmt::format("###{}", icon), icon, 0x8055)))
            open_web_address(ui, *address);
    row(ui, {Unit::fill()}, 16);
    tessel::draw_control_text(ui, tessel::layout_next(ui), fmt::format("Version {}", home->version_text),
                              ui->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font_Small, 0);
    tessel::pop_layout(ui);
    return result;
}

}  // namespace

// With Ctrl, bit j is toggled and the other bits are kept: 0b101 with j = 1 gives 0b111. Without
// Ctrl, only j is selected: 0b101 gives 0b010, but a click on an already selected chip clears
// every bit, so 0b010 gives 0.
uint32_t chip_click(uint32_t filter, size_t j, bool ctrl_only) {
    const uint32_t bit = 1u << j;
    if (ctrl_only) return filter ^ bit;
    return (filter & bit) ? 0 : bit;
}

void choose_sort_field(Context* home, Item_Sort_Field field) {
    home->sort_field = field;
    // Name sorts ascending by default; the date fields sort newest first.
    home->sort_descending = field != Item_Sort_Field::Name;
}

Action home_screen(tessel::Context* ui, Context* home) {
    // Finished feed requests are applied before the grids are drawn, so new items appear in the
    // same frame.
    take_feed_answers(home);
    meta_cache::load_item(&home->meta_cache);
    tessel::push_id_raw(ui, "#home_screen");
    Action initial;
    // On the first frame the Home section is chosen and reported as a change, which also resets
    // the panel's scroll.
    if (home->section == Section::None) {
        home->section = Section::Home;
        initial.kind = Action_Kind::Section_Changed;
    }
    tessel::push_color(ui, Color_Id::Divider, transparent);
    tessel::splitter(ui, "#main_split", 280, false, nullptr, false);
    tessel::pop_color(ui);
    Rect left = tessel::layout_next(ui);
    const Rect right = tessel::layout_next(ui);
    // The left pane is widened by 10 pixels beyond the splitter's cell.
    left.w += px(ui, 10);

    tessel::queue_rect(ui, right);
    tessel::begin_panel(ui, "#main_panel", 0);
    tessel::Panel* panel = tessel::get_panel_by_id(ui, ui->last_id);
    if (initial.kind == Action_Kind::Section_Changed && panel != nullptr) panel->scroll = panel->scroll_target = {0, 0};
    tessel::push_size(ui, tessel::Size_Id::Spacing_Y, Unit::px(30));
    const Action content = section_content(ui, home);
    tessel::pop_size(ui);
    // Loading dots of 50 by 20 pixels are centred in the panel body when there are no items and no
    // pending request.
    if (home->items.empty() && home->pending.empty()) {
        const Rect area = ui->layout_stack.back().body;
        const Rect dots{area.x + (area.w - px(ui, 50)) / 2, area.y + (area.h - px(ui, 20)) / 2, px(ui, 50), px(ui, 20)};
        tessel::queue_rect(ui, dots);
        tessel::loading_dots(ui, "");
    }
    tessel::end_panel(ui, 0);

    // The sidebar is built after the main panel, and its action ranks last in first_click.
    const Action side = sidebar(ui, home, left);
    const Action result = first_click({initial, content, side});
    // A section change empties the items, the chip filter and the search text, so the next section
    // starts unfiltered.
    if (result.kind == Action_Kind::Section_Changed) {
        clear_items(home);
        home->tag_filter = 0;
        home->search.clear();
    }
    tessel::pop_id(ui);
    return result;
}

}  // namespace tessel_home_screen
