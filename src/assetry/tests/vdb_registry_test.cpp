// VDB files written and read through asset requests, as the export and the UI use them.

#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "vdb_fixture.h"

namespace assetry {
namespace {

using namespace vdb_testing;

using Vdb_Requests = Registry_Test;

TEST_F(Vdb_Requests, TheExportWritesABorrowedVolumeThatAProbeReadsBack) {
    const std::string path = dir.file("frame_0012.vdb");
    Owned_Volume volume(sample_volume());
    Resource* written = write(path, "VDB", volume.v, 1);
    EXPECT_EQ(finish(written), Status::COMPLETED);
    dispose(written);
    EXPECT_FALSE(volume->owned);
    EXPECT_EQ(volume->grids.size(), 5u);  // the request borrowed it, and left it whole

    Resource* read_back = read(path);  // no format named: the magic picks VDB
    auto* copy = static_cast<Volume*>(wait(read_back));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->owned);
    ASSERT_EQ(copy->grids.size(), 5u);
    EXPECT_EQ(copy->grids[0]->active_voxel_count, volume->grids[0]->active_voxel_count);
    dispose(read_back);  // the registry frees the volume it read
}

TEST_F(Vdb_Requests, WithoutBitZeroThereIsNothingToWrite) {
    const std::string path = dir.file("unborrowed.vdb");
    Owned_Volume volume(sample_volume());
    Resource* written = write(path, "VDB", volume.v, 0);
    EXPECT_EQ(finish(written), Status::UNSUPPORTED);
    dispose(written);
    EXPECT_EQ(testsupport::read_file(path), "");
}

TEST_F(Vdb_Requests, ADamagedFileIsMalformed) {
    const std::string path = dir.file("damaged.vdb");
    Bytes f = vdb_header(1);
    f.str("g").str("Tree_float_5_4_3").str("");
    ASSERT_TRUE(testsupport::write_file(path, f.b));
    Resource* r = read(path);
    EXPECT_EQ(finish(r), Status::MALFORMED);
    dispose(r);
}

}  // namespace
}  // namespace assetry
