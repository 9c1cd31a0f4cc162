#pragma once
// The home screen: recent projects, the templates and presets beside the program, video
// feeds from a configured web site, and links. One frame of it is `home_screen`, which
// draws and returns what the user asked for; the main window carries that out (and
// refills the items when the section changed).
//
//   Context* home = ...;               // one per UI context, made by the main window
//   Action a = home_screen(ui, home);
//   if (a.kind == Action_Kind::Section_Changed) { add_project_item(home, Item_Kind::Project, path); ... }
//
// Every string of every item lives in the context's arena until the next `clear_items`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/home_screen/meta_cache/meta_cache.h"

namespace http {
struct Context;
struct Future;
}
namespace tessel {
struct Context;
}
namespace tessel_thumbnail {
struct Context;
}

namespace tessel_home_screen {

enum class Section : int64_t { None = 0, Home = 1, Learn = 2, Presets = 3, My_Projects = 4 };
enum class Learn_Section : int64_t { Guided_Tours = 0, Tutorials = 1, Live_Streams = 2 };
enum class Item_Sort_Field : int64_t { Name = 0, Modified_Date = 1, Creation_Date = 2 };
enum class Item_Kind : int64_t { Project = 1, Preset = 2, Template = 3, Video = 4, Guided_Tour = 5 };
enum class Action_Kind : int64_t { None = 0, New_Project = 1, Open_Project = 2, Section_Changed = 3, Open_Item = 4 };

struct Item {
    Item_Kind kind = Item_Kind::Project;
    std::string_view target;  // the file path, the video's web address or the tour id
    std::string_view name;
    std::string_view description;  // Video and Guided_Tour only
    int64_t created = 0;   // nanoseconds since 1970, Project only
    int64_t modified = 0;  // nanoseconds since 1970, Project only
};

struct Action {
    Action_Kind kind = Action_Kind::None;
    Item item;  // Open_Item only
};

struct Pending_Request {
    http::Future* request = nullptr;
    int64_t format = 0;  // 0: a JSON feed
};

struct Preset_Tag {
    std::string_view label, tag, icon;
};
inline constexpr Preset_Tag preset_tags[] = {
    {"Fire & Smoke", "fire-and-smoke", "home_screen_fire_smoke"},
    {"Fire", "fire", "home_screen_fire"},
    {"Smoke", "smoke", "home_screen_smoke"},
    {"Explosion", "explosion", "home_screen_explosion"},
    {"Magic", "magic", "home_screen_magic"},
    {"Particles", "particles", "home_screen_particles"},
    {"8 GB", "8-gb", "home_screen_8gb"},
    {"24 GB", "24-gb", "home_screen_24gb"},
};

// Blocks of text that never move: an item's strings stay where they were copied. A full
// block is followed by another, so no copy is ever lost.
struct Arena {
    static constexpr size_t block_size = 2'097'152;
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = 0;  // of the last block
    std::string_view copy(std::string_view text);
    void free_all();
};

inline constexpr uint32_t learn_bit(Learn_Section s) { return 1u << uint32_t(s); }

// The web addresses the home screen reads and opens; empty ones are never asked for.
struct Links {
    std::string video_pictures;  // host of the video preview pictures ("/vi/<id>/hqdefault.jpg")
    std::string community, forum;
    std::string facebook, youtube, linkedin, x;
};

struct Context {
    http::Context* http = nullptr;
    std::vector<Pending_Request> pending;
    meta_cache::Cache meta_cache;
    Section section = Section::None;
    Learn_Section learn_section = Learn_Section::Tutorials;
    std::string version_text;
    std::string search;
    Arena arena;
    std::vector<Item> items;
    Item_Sort_Field sort_field = Item_Sort_Field::Modified_Date;
    bool sort_descending = true;
    uint32_t tag_filter = 0;  // bit j: preset_tags[j] selected
    tessel_thumbnail::Context* thumbnails = nullptr;
    vfsys::Context* vfsys = nullptr;
    uint32_t learn_sections = learn_bit(Learn_Section::Tutorials) | learn_bit(Learn_Section::Live_Streams);
    Links links;
};

// The version shown in the sidebar.
inline constexpr int program_version[3] = {1, 2, 9};

void init_context(Context* ctx, tessel::Context* ui, http::Context* http, tessel_thumbnail::Context* thumbnails,
                  meta_cache::Read_Tags_Proc read_tags);
void deinit_context(Context* ctx);

// ---- Items --------------------------------------------------------------------------------

void add_item(Context* ctx, const Item& item);
void add_youtube_video_item(Context* ctx, std::string_view url, std::string_view name, std::string_view description);
void add_guided_tour_item(Context* ctx, std::string_view id, std::string_view name, std::string_view description);
void add_guided_tours(Context* ctx);
// An item for a file, named after it ("my_fire-test.fumo": "My Fire Test"); a Project
// gets the file's times (0 when it cannot be examined).
void add_project_item(Context* ctx, Item_Kind kind, std::string_view path);
// One item per file of the folder, in listing order; nothing when it cannot be listed.
void add_items_from_folder(Context* ctx, Item_Kind kind, std::string_view folder);
std::vector<Item> get_items_of_type(const Context* ctx, Item_Kind kind);
void clear_items(Context* ctx);

// The last element of a path, "/" and "\" both separating, without a drive or network
// share prefix; "." for an empty path.
std::string_view path_file_name(std::string_view path);
// The file name without its extension, title-cased.
std::string item_name_from_path(std::string_view path);

// ---- Order --------------------------------------------------------------------------------

// Natural order, case folded: "Shot 9" < "Shot 10". Pieces equal as numbers but written
// differently ("01", "1") do not decide; the next pieces do.
bool compare_by_name(const Item& a, const Item& b);
bool compare_by_modified_date(const Item& a, const Item& b);
bool compare_by_creation_date(const Item& a, const Item& b);
std::vector<Item> clone_and_sort_items(const std::vector<Item>& items, Item_Sort_Field field, bool descending);

// ---- Feeds --------------------------------------------------------------------------------

// Asks for a JSON feed of videos; its items are added when the answer is taken.
http::Future* add_youtube_items_from_url_json(Context* ctx, std::string_view url);
// Takes the finished answers, in list order; the others stay pending.
void take_feed_answers(Context* ctx);
// The Video items of a feed document: an array of objects with the string members
// "name", "desc" and "url". Malformed elements add nothing.
void add_feed_items(Context* ctx, std::string_view json);
inline constexpr size_t max_feed_bytes = 4u << 20;

}  // namespace tessel_home_screen

namespace tessel_home_screen {
// One frame: takes the feed answers and one file's tags, draws the sidebar and the
// current section, and returns what the user asked for. A Section_Changed frame has
// emptied the items, the tag filter and the search.
Action home_screen(tessel::Context* ui, Context* home);

// The tag filter after a click on chip j: with Ctrl alone it toggles; otherwise a selected
// chip clears every tag and another one becomes the only one.
uint32_t chip_click(uint32_t filter, size_t j, bool ctrl_only);
// Names sort ascending, dates newest first.
void choose_sort_field(Context* home, Item_Sort_Field field);
}  // namespace tessel_home_screen
