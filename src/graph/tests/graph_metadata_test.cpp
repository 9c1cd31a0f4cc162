// Metadata entries: byte slices over a node's arrays, and reads that take only what
// has the expected kind.

#include <gtest/gtest.h>

#include "graph/metadata.h"

namespace {

// A slice entry points at the caller's array instead of copying it, so the array has to outlive
// the entries: three doubles give 24 bytes at the array's own address.
TEST(GraphMetadata, SlicesCoverTheElementsWithoutCopying) {
    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler handler{nullptr, &entries, nullptr};
    const double positions[] = {0, 0.5, 1};
    graph::add_metadata_entry_for_slice(&handler, "key_positions", std::span<const double>(positions));
    // An empty span still adds an entry, which is found and has size 0.
    graph::add_metadata_entry_for_slice(&handler, "none", std::span<const double>());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].value.index(), 14u);
    const auto* bytes = graph::find_metadata_value<graph::Metadata_Bytes>(&handler, "key_positions");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->size(), 24u);
    EXPECT_EQ(static_cast<const void*>(bytes->data()), static_cast<const void*>(positions));
    EXPECT_EQ(graph::find_metadata_value<graph::Metadata_Bytes>(&handler, "none")->size(), 0u);
    // metadata_records reads the bytes as whole doubles; with 20 bytes it reads two records, and
    // the 4 bytes left over are dropped.
    EXPECT_EQ(graph::metadata_records<double>(*bytes), (std::vector<double>{0, 0.5, 1}));
    // A partial record at the end is not read.
    EXPECT_EQ(graph::metadata_records<double>(bytes->first(20)), (std::vector<double>{0, 0.5}));
}

// find_metadata_value returns a pointer only when the key exists and the stored kind matches the
// requested type; otherwise it returns nullptr, as for an int64_t read as double.
TEST(GraphMetadata, WrongKindOrMissingKeyReadsAsAbsent) {
    std::vector<graph::Metadata_Entry> entries;
    graph::Metadata_Handler handler{nullptr, &entries, nullptr};
    graph::add_metadata_entry(&handler, "animation", int64_t(3));
    graph::add_metadata_entry(&handler, "name", std::string("smoke"));
    graph::add_metadata_entry(&handler, "color", std::array<double, 4>{1, 0, 0, 1});
    EXPECT_EQ(entries[0].value.index(), 5u);
    EXPECT_EQ(entries[1].value.index(), 13u);
    EXPECT_EQ(entries[2].value.index(), 12u);
    EXPECT_EQ(*graph::find_metadata_value<int64_t>(&handler, "animation"), 3);
    EXPECT_EQ(graph::find_metadata_value<double>(&handler, "animation"), nullptr);
    EXPECT_EQ(graph::find_metadata_value<int64_t>(&handler, "missing"), nullptr);
    EXPECT_EQ(*graph::find_metadata_value<std::string>(&handler, "name"), "smoke");
}

}  // namespace
