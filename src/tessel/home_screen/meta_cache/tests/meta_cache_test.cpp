/*
 * Checks the cache against real files in a temporary folder, using a reader that takes a whole
 * file as its tag text. Tags arrive one file per load_item call, and a double space yields an
 * empty tag. A file with no tags, or one that cannot be opened, is stored as empty and is not read
 * again until the cache is cleared.
 */
#include <gtest/gtest.h>

#include "tessel/home_screen/meta_cache/meta_cache.h"
#include "testsupport/temp_dir.h"
#include "vfsys/startup.h"
#include "vfsys/stream.h"

namespace meta_cache {
namespace {

// Counts reader calls. A plain function pointer cannot capture, so the count is global and SetUp
// resets it.
int reads = 0;

// The whole file is the tag text; an empty file has none.
std::optional<std::string> whole_file(vfsys::Stream stream) {
    ++reads;
    const std::optional<uint64_t> size = vfsys::stream_size(stream);
    // An empty file reports no tag text rather than one empty tag.
    if (!size || *size == 0) return std::nullopt;
    std::string text(*size, '\0');
    if (vfsys::stream_read_at(stream, text.data(), *size, 0) != *size) return std::nullopt;
    return text;
}

class Meta_Cache_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(vfsys::init(&fs, {"", {}, nullptr}));
        cache.vfsys = &fs;
        cache.read_tags = whole_file;
        reads = 0;
    }
    void TearDown() override {
        delete_cache(&cache);
        vfsys::fini(&fs);
    }
    std::string file(std::string_view name, std::string_view text) {
        const std::string path = dir.file(std::string(name));
        EXPECT_TRUE(testsupport::write_file(path, std::string(text)));
        return path;
    }

    testsupport::Temp_Dir dir;
    vfsys::Context fs;
    Cache cache;
};

TEST_F(Meta_Cache_Test, TagsArriveOneFilePerFrame) {
    const std::string one = file("one.fumo", "fire smoke"), two = file("two.fumo", "fire  smoke");
    EXPECT_TRUE(get_item(&cache, one).empty());
    EXPECT_TRUE(get_item(&cache, two).empty());
    // Asking again for a waiting path does not queue it twice.
    EXPECT_TRUE(get_item(&cache, one).empty());
    EXPECT_EQ(cache.waiting.size(), 2u);
    load_item(&cache);
    EXPECT_EQ(reads, 1);
    // One path has moved from waiting to items; which one is not fixed.
    EXPECT_EQ(cache.items.size() + cache.waiting.size(), 2u);
    load_item(&cache);
    EXPECT_EQ(get_item(&cache, one), (std::vector<std::string>{"fire", "smoke"}));
    EXPECT_EQ(get_item(&cache, two), (std::vector<std::string>{"fire", "", "smoke"}));
    EXPECT_TRUE(cache.waiting.empty());
}

TEST_F(Meta_Cache_Test, AFileWithoutTagsIsReadOnceUntilCleared) {
    const std::string none = file("none.fumo", ""), missing = dir.file("missing.fumo");
    get_item(&cache, none);
    get_item(&cache, missing);
    load_item(&cache);
    load_item(&cache);
    // Only two paths wait, so the third call finds nothing to load.
    load_item(&cache);
    EXPECT_TRUE(get_item(&cache, none).empty());
    EXPECT_TRUE(get_item(&cache, missing).empty());
    EXPECT_TRUE(cache.waiting.empty());
    EXPECT_EQ(reads, 1);  // the missing file never opened
    clear_cache(&cache);
    EXPECT_TRUE(cache.items.empty());
    get_item(&cache, none);
    // Clearing forgets the stored empty list, so asking again queues the path once more.
    EXPECT_EQ(cache.waiting.size(), 1u);
}

}  // namespace
}  // namespace meta_cache
