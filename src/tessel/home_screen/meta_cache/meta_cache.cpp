/*
 * Keeps the tags of project files by path. get_item answers from `items` or queues the path in
 * `waiting`; each load_item call reads one queued file through the installed reader, splits its
 * text at spaces and stores the list. A file that cannot be opened or has no tag text is stored as
 * an empty list, so it is not read again until clear_cache.
 */
#include "tessel/home_screen/meta_cache/meta_cache.h"

#include "vfsys/stream.h"

namespace meta_cache {

namespace {

constexpr vfsys::Cache_Policy tag_read_cache{4096, 256};

std::optional<std::string> read_file_tags(Cache* cache, const std::string& path) {
    // With no reader installed, every file counts as having no tags.
    if (cache->read_tags == nullptr) return std::nullopt;
    vfsys::Stream stream =
        vfsys::stream_open_file(cache->vfsys, path, vfsys::Stream_Flags{vfsys::Stream_Flag::READ}, tag_read_cache);
    if (stream == nullptr) return std::nullopt;
    std::optional<std::string> text = cache->read_tags(stream);
    vfsys::stream_close(stream);
    return text;
}

}  // namespace

const std::vector<std::string>& get_item(Cache* cache, std::string_view path) {
    // A shared empty list lets a path that has not been read yet be answered by reference.
    static const std::vector<std::string> none;
    if (auto found = cache->items.find(path); found != cache->items.end()) return found->second;
    if (!cache->waiting.contains(path)) cache->waiting.emplace(path);
    return none;
}

std::vector<std::string> split_tags(std::string_view text) {
    std::vector<std::string> tags;
    for (size_t start = 0;;) {
        const size_t space = text.find(' ', start);
        tags.emplace_back(text.substr(start, space - start));
        // Empty text gives one empty tag, and "a b" gives "a" and "b".
        if (space == std::string_view::npos) return tags;
        start = space + 1;
    }
}

void load_item(Cache* cache) {
    if (cache->waiting.empty()) return;
    // An unordered set has no fixed order, so which waiting path loads first is unspecified.
    auto first = cache->waiting.begin();
    // Copied because the erase below frees the string the iterator points at.
    const std::string path = *first;
    const std::optional<std::string> text = read_file_tags(cache, path);
    update(cache, path, text ? split_tags(*text) : std::vector<std::string>{});
    cache->waiting.erase(first);
}

void update(Cache* cache, std::string_view path, std::vector<std::string> tags) {
    cache->items[std::string(path)] = std::move(tags);
}

void clear_cache(Cache* cache) {
    cache->items.clear();
    cache->waiting.clear();
}

void delete_cache(Cache* cache) {
    clear_cache(cache);
    cache->items = {};
    cache->waiting = {};
}

}  // namespace meta_cache
