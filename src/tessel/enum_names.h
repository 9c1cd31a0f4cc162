#pragma once
// Name tables for enumerations longer than one FUMO_ENUM_NAMES list takes (it stops near
// 80 members): the members come in two lists, each written once, and the enumeration
// is declared from the same two lists.
//
//   #define PART_A First, Second
//   #define PART_B Third
//   enum class Big : int32_t { PART_A, PART_B };
//   TESSEL_ENUM_NAMES_2(Big, PART_A, PART_B)

#include "binser/names.h"

#define TESSEL_ENUM_NAMES_2(Enum, first_members, second_members)                                  \
    constexpr auto fumo_enum_members(Enum*) {                                                      \
        return ::binser::Enum_Table{#Enum, std::array{FUMO_FOR_EACH(FUMO_ENUM_MEMBER_, Enum, first_members) \
                                                          FUMO_FOR_EACH(FUMO_ENUM_MEMBER_, Enum, second_members)}}; \
    }
