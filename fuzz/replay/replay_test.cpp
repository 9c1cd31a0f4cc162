// Every corpus file of every fuzz target, run through the target once: an input that
// once made a reader crash, hang or misbehave stays in the corpus, so the fault stays
// fixed. A target without a corpus fails, since it would replay nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "replay/fuzz_entries.h"

namespace fuzz {
namespace {

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Names the target in test listings instead of dumping the record's bytes.
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.name; }

namespace {

class Corpus_Replay : public ::testing::TestWithParam<Entry> {};

TEST_P(Corpus_Replay, EveryFileRunsThrough) {
    const Entry& entry = GetParam();
    std::filesystem::path folder = std::filesystem::path(FUMO_FUZZ_CORPUS_DIR) / entry.name;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no corpus folder " << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.is_regular_file()) files.push_back(item.path());
    ASSERT_FALSE(files.empty()) << "empty corpus " << folder;
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        std::vector<uint8_t> bytes = file_bytes(path);
        EXPECT_EQ(entry.test_one_input(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Corpus_Replay, ::testing::ValuesIn(entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.name; });

}  // namespace
}  // namespace fuzz
