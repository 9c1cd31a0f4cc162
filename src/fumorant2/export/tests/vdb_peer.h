#pragma once
// OpenVDB's view of a file (Debian's python3-openvdb, through vdb_peer_summary.py): per
// grid its name, class, active count, voxel size and the value at one index position.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "testsupport/temp_dir.h"

namespace fumorant2::vdb_testing {

inline nlohmann::json peer_summary(const std::string& vdb_path, const std::string& out_path,
                                   const int64_t (&ijk)[3]) {
    std::string command = "/usr/bin/python3 " FUMO_TEST_DATA_DIR "/vdb_peer_summary.py " + vdb_path + " " +
                          std::to_string(ijk[0]) + " " + std::to_string(ijk[1]) + " " + std::to_string(ijk[2]) +
                          " > " + out_path + " 2>&1";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command << "\n" << testsupport::read_file(out_path);
        return nlohmann::json::array();
    }
    return nlohmann::json::parse(testsupport::read_file(out_path), nullptr, false);
}

}  // namespace fumorant2::vdb_testing
