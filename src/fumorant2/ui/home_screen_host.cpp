/*
 * Hosts the home screen in the main window. ui_home_screen_get_context keeps one home-screen
 * context per UI context under a fixed id and initializes it on first use.
 * ui_home_screen_frame_start runs every frame and, while the screen is closed, drops its
 * thumbnails and meta cache. ui_home_screen draws the screen into the next layout cell and hands
 * the resulting Action to apply_home_screen_action, which runs File-menu shortcuts, opens items
 * through the UI hooks, or refills the list. refill_home_screen_items builds each section's items
 * from the settings, bundled folders and the feed address from home_feed_url.
 */
#include "fumorant2/ui/home_screen_host.h"

#include <algorithm>

#include "fumorant2/project/thumbnail_preview.h"
#include "spanprof/spanprof.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/thumbnail/thumbnail.h"

namespace fumorant2 {

namespace {

using tessel_home_screen::Item_Kind;
using tessel_home_screen::Section;

// Finalizer of the state object: deinitializes the context when the state is released.
void finalize_home_screen(tessel::Context*, void* home) {
    tessel_home_screen::deinit_context(static_cast<tessel_home_screen::Context*>(home));
}

void add_recent_projects(tessel_home_screen::Context* home, const App_Settings& settings) {
    const std::vector<std::string>& recent = settings.recent_projects;
    // Walks the list backwards, so the last entry of recent_projects is added first.
    for (auto at = recent.rbegin(); at != recent.rend(); ++at) add_project_item(home, Item_Kind::Project, *at);
}

void add_feed(tessel_home_screen::Context* home, const App_Settings& settings) {
    const std::string url = home_feed_url(settings, home->section, home->learn_section);
    // A section without a feed address adds no video items.
    if (!url.empty()) tessel_home_screen::add_youtube_items_from_url_json(home, url);
}

}  // namespace

void apply_home_screen_action(tessel::Context* ctx, Main_Ui* ui, tessel_home_screen::Context* home,
                              const tessel_home_screen::Action& action) {
    using tessel_home_screen::Action_Kind;
    switch (action.kind) {
        case Action_Kind::None: break;
        // The commands of the File menu, with their unsaved-changes prompt.
        case Action_Kind::New_Project: tessel::perform_shortcut(ctx, "project-new"); break;
        case Action_Kind::Open_Project: tessel::perform_shortcut(ctx, "project-open"); break;
        // Only the item list is rebuilt here, from the section already stored on the context.
        case Action_Kind::Section_Changed: refill_home_screen_items(home, *ui->settings); break;
        // Items of other kinds are ignored when opened.
        case Action_Kind::Open_Item:
            if (action.item.kind == Item_Kind::Template)
                ui->hooks.open_template(ui, action.item.target);
            else if (action.item.kind == Item_Kind::Project || action.item.kind == Item_Kind::Preset)
                ui->hooks.open_project(ui, action.item.target);
            break;
    }
}

std::string home_feed_url(const App_Settings& settings, Section section, tessel_home_screen::Learn_Section learn) {
    using tessel_home_screen::Learn_Section;
    const std::string& site = settings.general.content_server;
    if (site.empty()) return {};
    // Home takes the channel feed whatever the learn choice is; under Learn only Tutorials and
    // Live_Streams have feeds, so Guided_Tours gets an empty address.
    if (section == Section::Home) return site + "/meta/channel_videos.json";
    if (section != Section::Learn) return {};
    if (learn == Learn_Section::Tutorials) return site + "/meta/fumorant/tutorial_videos.json";
    if (learn == Learn_Section::Live_Streams) return site + "/meta/fumorant/stream_videos.json";
    return {};
}

void refill_home_screen_items(tessel_home_screen::Context* home, const App_Settings& settings) {
    // The link row is rebuilt from the settings on every refill.
    home->links = {settings.general.video_picture_host, settings.general.community_url, settings.general.forum_url,
                   settings.general.facebook_url,       settings.general.youtube_url,   settings.general.linkedin_url,
                   settings.general.x_url};
    switch (home->section) {
        case Section::None: break;
        case Section::Home:
            // Home lists recent projects, then bundled templates, then the feed's videos, in that
            // order.
            add_recent_projects(home, settings);
            add_items_from_folder(home, Item_Kind::Template, "exe://templates");
            add_feed(home, settings);
            break;
        case Section::Learn:
            // Guided tours are built in and need no feed.
            if (home->learn_section == tessel_home_screen::Learn_Section::Guided_Tours)
                tessel_home_screen::add_guided_tours(home);
            else
                add_feed(home, settings);
            break;
        case Section::Presets:
            add_items_from_folder(home, Item_Kind::Preset, "exe://presets_1_1_0");
            // Presets are the only section sorted by name.
            std::sort(home->items.begin(), home->items.end(), tessel_home_screen::compare_by_name);
            break;
        case Section::My_Projects: add_recent_projects(home, settings); break;
    }
}

tessel_home_screen::Context* ui_home_screen_get_context(tessel::Context* ctx, Main_Ui* ui) {
    // Hashed from the offset basis rather than the id stack, so every caller reaches the same
    // context whatever ids are pushed.
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#home_screen_context");
    auto* home = tessel::get_state_object_by_id<tessel_home_screen::Context>(ctx, id, finalize_home_screen);
    // An empty version_text marks a context that was never initialized.
    if (home->version_text.empty())
        tessel_home_screen::init_context(home, ctx, ui->http, ui->thumbnails, read_tags_from_file);
    return home;
}

void ui_home_screen_frame_start(tessel::Context* ctx, Main_Ui* ui) {
    tessel_home_screen::Context* home = ui_home_screen_get_context(ctx, ui);
    // While the screen is open its caches stay.
    if (ui->home_screen_open) return;
    // Thumbnails are cleared only when a thumbnail cache with a UI exists.
    if (home->thumbnails != nullptr && home->thumbnails->ui != nullptr) tessel_thumbnail::clear(home->thumbnails);
    meta_cache::clear_cache(&home->meta_cache);
}

void ui_home_screen(tessel::Context* ctx, Main_Ui* ui) {
    spanprof::Profiler& profiler = spanprof::global();
    // Begin and End events pair up around the whole frame of the home screen.
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Home Screen");
    tessel_home_screen::Context* home = ui_home_screen_get_context(ctx, ui);
    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    const tessel_home_screen::Action action = tessel_home_screen::home_screen(ctx, home);
    tessel::pop_layout(ctx);
    // The action is carried out after the layout is popped.
    apply_home_screen_action(ctx, ui, home, action);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Home Screen");
}

}  // namespace fumorant2
