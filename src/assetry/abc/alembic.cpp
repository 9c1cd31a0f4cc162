/*
 * Maps each plain data type to its name and byte size through one table indexed by the enumeration
 * value. An element's size is derived from the pod size and the extent.
 */
#include "assetry/abc/alembic.h"

#include <array>

namespace alembic {

namespace {

struct Pod_Info {
    std::string_view name;
    int32_t size;
};

// Indexed by the enumeration value 0..14; Unknown is handled apart.
constexpr std::array<Pod_Info, 15> pod_table = {{
    {"Boolean", 1},
    {"Uint8", 1},
    {"Int8", 1},
    {"Uint16", 2},
    {"Int16", 2},
    {"Uint32", 4},
    {"Int32", 4},
    {"Uint64", 8},
    {"Int64", 8},
    {"Float16", 2},
    {"Float32", 4},
    {"Float64", 8},
    {"String", -1},
    {"Wstring", -1},
    {"Num_Types", 0},
}};

}  // namespace

int32_t pod_size(Plain_Old_Data_Type pod) {
    size_t i = static_cast<size_t>(pod);
    // Unknown (127), or any value from 15 up, falls outside the table and gives 0.
    return i < pod_table.size() ? pod_table[i].size : 0;
}

std::string_view pod_name(Plain_Old_Data_Type pod) {
    size_t i = static_cast<size_t>(pod);
    return i < pod_table.size() ? pod_table[i].name : "Unknown";
}

uint64_t element_size(Data_Type type) {
    int32_t size = pod_size(type.pod);
    // Sizeless and variable-length pods give 0. String has -1, so {String, 3} gives 0, while
    // {Float32, 3} gives 4 × 3 = 12.
    return size > 0 ? uint64_t(size) * type.extent : 0;
}

}  // namespace alembic
