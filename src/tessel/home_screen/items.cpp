// The item list: its strings in the arena, items made from files and folders.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "http/http.h"
#include "tessel/home_screen/home_screen.h"
#include "tessel/dropdown.h"
#include "vfsys/path.h"
#include "vfsys/vfsys.h"

namespace tessel_home_screen {

namespace {

// Both times stay zero when the file cannot be examined.
struct File_Times {
    int64_t created = 0, modified = 0;
};

// Seconds and nanoseconds combine into one count: 2 s and 500 ns give 2'000'000'500.
int64_t nanoseconds(const struct statx_timestamp& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Resolves the path through vfsys and asks statx for the birth and write times. A missing vfsys
// context, a path that resolves to ".", or a failed statx all give zero times.
File_Times file_times(vfsys::Context* fs, std::string_view path) {
    const std::optional<std::string> native = fs != nullptr ? vfsys::path_to_system(fs, path) : std::nullopt;
    struct statx info {};
    if (!native || *native == "." ||
        statx(AT_FDCWD, native->c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return {};
    // File systems without birth times report the last write as the creation too.
    const int64_t modified = nanoseconds(info.stx_mtime);
    // stx_mask tells whether the file system filled in the birth time.
    return {(info.stx_mask & STATX_BTIME) ? nanoseconds(info.stx_btime) : modified, modified};
}

bool separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Each copy goes at the end of the last block. A text that does not fit in the space left starts a
// new block, sized to the text when it is longer than block_size, so earlier views never move. For
// example, with 100 bytes left, a 200-byte text opens a new block and the 100 bytes stay unused.
// Empty text returns an empty view without touching the blocks.
std::string_view Arena::copy(std::string_view text) {
    if (text.empty()) return {};
    const size_t size = std::max(block_size, text.size());
    if (blocks.empty() || used + text.size() > block_size) {
        blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        used = 0;
    }
    char* at = blocks.back().get() + used;
    std::memcpy(at, text.data(), text.size());
    used += text.size();
    return {at, text.size()};
}

void Arena::free_all() {
    // Keeps the first block for reuse and frees the rest. Later copies overwrite that block, so
    // views handed out before this call must not be used afterwards.
    if (blocks.size() > 1) blocks.resize(1);
    used = 0;
}

void add_item(Context* ctx, const Item& item) { ctx->items.push_back(item); }

void add_youtube_video_item(Context* ctx, std::string_view url, std::string_view name, std::string_view description) {
    // Every string is copied into the arena, so callers may pass temporaries.
    add_item(ctx, {Item_Kind::Video, ctx->arena.copy(url), ctx->arena.copy(name), ctx->arena.copy(description), 0, 0});
}

void add_guided_tour_item(Context* ctx, std::string_view id, std::string_view name, std::string_view description) {
    add_item(ctx,
             {Item_Kind::Guided_Tour, ctx->arena.copy(id), ctx->arena.copy(name), ctx->arena.copy(description), 0, 0});
}

void add_guided_tours(Context* ctx) {
    add_guided_tour_item(ctx, "basic_overview", "Basic Overview", "A basic overview of Fumorant's user interface.");
    add_guided_tour_item(ctx, "export_image", "Image Export",
                         "An overview of how to export a flipbook or image sequence from a project.");
}

// "C:\shots\fire.fumo" gives "fire.fumo". "\\server\share\x\y.fumo" first loses the server and
// share, then gives "y.fumo".
std::string_view path_file_name(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && separator(path.back())) path.remove_suffix(1);
    // Only a letter followed by ":" at the very start counts as a drive.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        path.remove_prefix(2);
    else if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        // A network share: two separators, the server, a separator and the share.
        const size_t server_end = path.find_first_of("/\\", 2);
        // When the server has no separator after it, there is no share either, so both stay npos
        // and the path becomes empty.
        const size_t share_end = server_end == std::string_view::npos ? server_end : path.find_first_of("/\\", server_end + 1);
        path = share_end == std::string_view::npos ? std::string_view() : path.substr(share_end);
    }
    const size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string item_name_from_path(std::string_view path) {
    std::string_view name = path_file_name(path);
    // Only the last dot ends the name: "a.b.fumo" keeps "a.b".
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return tessel::enum_display_name(name);
}

void add_project_item(Context* ctx, Item_Kind kind, std::string_view path) {
    const File_Times times = kind == Item_Kind::Project && !path.empty() ? file_times(ctx->vfsys, path) : File_Times{};
    // The display name is a temporary string, so it is copied into the arena before the item keeps
    // a view of it.
    add_item(ctx, {kind, ctx->arena.copy(path), ctx->arena.copy(item_name_from_path(path)), {}, times.created,
                   times.modified});
}

void add_items_from_folder(Context* ctx, Item_Kind kind, std::string_view folder) {
    const std::optional<std::vector<vfsys::Ent>> entries = vfsys::list(ctx->vfsys, folder);
    if (!entries) return;
    for (const vfsys::Ent& entry : *entries)
        if (entry.kind == vfsys::Ent_Kind::FILE) add_project_item(ctx, kind, std::string(folder) + "/" + entry.name);
}

std::vector<Item> get_items_of_type(const Context* ctx, Item_Kind kind) {
    std::vector<Item> out;
    for (const Item& item : ctx->items)
        if (item.kind == kind) out.push_back(item);
    return out;
}

void clear_items(Context* ctx) {
    ctx->arena.free_all();
    ctx->items.clear();
    // Requests still pending are disposed of and forgotten along with the items.
    for (const Pending_Request& p : ctx->pending) http::dispose(p.request);
    ctx->pending.clear();
}

}  // namespace tessel_home_screen
