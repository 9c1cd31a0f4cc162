#pragma once
// The tags of project files for the home screen's cards, read one file per frame: a path
// asked for goes into `waiting` and gets an empty list until its turn comes.
//
//   Cache cache{.vfsys = fs, .read_tags = program_tag_read};
//   const std::vector<std::string>& tags = get_item(&cache, path);   // each frame
//   load_item(&cache);                                               // once per frame
//   clear_cache(&cache);                                             // while hidden

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vfsys {
struct Context;
struct Stream_Private;
}

namespace meta_cache {

// The tag text of an open project file, nothing when it has none. The project format
// belongs to the program, which installs this.
using Read_Tags_Proc = std::optional<std::string> (*)(vfsys::Stream_Private* stream);

// Paths are looked up by view: a grid asks for every card's tags every frame.
struct Path_Hash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};

struct Cache {
    vfsys::Context* vfsys = nullptr;
    Read_Tags_Proc read_tags = nullptr;
    std::unordered_map<std::string, std::vector<std::string>, Path_Hash, std::equal_to<>> items;
    std::unordered_set<std::string, Path_Hash, std::equal_to<>> waiting;  // a path is in at most one of the two
};

// The tags of the path once read; until then an empty list, and the path waits.
const std::vector<std::string>& get_item(Cache* cache, std::string_view path);
// Reads the tags of one waiting path; a file without readable tags gets an empty list.
void load_item(Cache* cache);
void update(Cache* cache, std::string_view path, std::vector<std::string> tags);
void clear_cache(Cache* cache);
void delete_cache(Cache* cache);

// The tags of a tag text: split at every single space, so two spaces give an empty tag.
std::vector<std::string> split_tags(std::string_view text);

}  // namespace meta_cache
