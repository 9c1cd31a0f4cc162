#pragma once
// An in-memory file for the writer: positional writes grow it as needed, and it can be
// told to refuse writes after a number of successful ones.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "assetry/abc/writer.h"

namespace alembic_test {

struct Memory_File {
    std::vector<uint8_t> bytes;
    int64_t writes_left = -1;  // -1: never refuse

    alembic::Write_Target target() {
        return {this, [](void* user, std::span<const uint8_t> data, uint64_t offset) {
                    auto* file = static_cast<Memory_File*>(user);
                    if (file->writes_left == 0) return false;
                    if (file->writes_left > 0) --file->writes_left;
                    if (file->bytes.size() < offset + data.size()) file->bytes.resize(offset + data.size());
                    std::copy(data.begin(), data.end(), file->bytes.begin() + offset);
                    return true;
                }};
    }

    uint64_t u64_at(uint64_t offset) const {
        uint64_t v;
        std::memcpy(&v, bytes.data() + offset, 8);
        return v;
    }
};

}  // namespace alembic_test
