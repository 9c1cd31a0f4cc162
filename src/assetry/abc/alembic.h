#pragma once
// Value types shared by the Alembic writer and reader: the plain data types of
// property samples, their element sizes and the three property kinds.

#include <cstdint>
#include <string_view>

namespace alembic {

enum class Plain_Old_Data_Type : uint8_t {
    Boolean = 0,
    Uint8 = 1,
    Int8 = 2,
    Uint16 = 3,
    Int16 = 4,
    Uint32 = 5,
    Int32 = 6,
    Uint64 = 7,
    Int64 = 8,
    Float16 = 9,
    Float32 = 10,
    Float64 = 11,
    String = 12,
    Wstring = 13,
    Num_Types = 14,
    Unknown = 127,
};

// Bytes of one value: 1 to 8 for the numeric types, -1 for the variable-length
// texts, 0 for Num_Types and Unknown.
int32_t pod_size(Plain_Old_Data_Type pod);

// The member's name ("Float32"), or "Unknown" for a value outside the enumeration.
std::string_view pod_name(Plain_Old_Data_Type pod);

// In memory and in property headers a data type is one 16-bit value: pod in the low
// byte, extent in the high byte.
struct Data_Type {
    Plain_Old_Data_Type pod = Plain_Old_Data_Type::Unknown;
    uint8_t extent = 0;  // values per element, 3 for a vector
};
static_assert(sizeof(Data_Type) == 2);

// Bytes of one element (pod size × extent), 0 when the pod has no fixed size.
uint64_t element_size(Data_Type type);

// Bit 63 of a child reference marks a data block (else a group); the bit alone is the
// empty data block, as 0 is the empty group.
inline constexpr uint64_t data_reference_bit = uint64_t(1) << 63;

enum class Property_Type : uint16_t {
    Compound = 0,
    Scalar = 1,
    Array = 2,
};

}  // namespace alembic
