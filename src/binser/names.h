#pragma once
// Names at run time. C++ cannot list an enumeration's members or a record's fields, yet
// files store enumerations by member name and several users find fields by name. Every
// enumeration or record that needs this gets one table, written once right below its
// definition, and every by-name use derives from that table:
//
//   enum class Tangent_Mode : int32_t { Linear, Bezier };
//   FUMO_ENUM_NAMES(Tangent_Mode, Linear, Bezier)
//
//   struct Key { double position; double value; };
//   FUMO_RECORD_FIELDS(Key, position, value)
//
//   binser::enum_name(Tangent_Mode::Bezier)            -> "Bezier"
//   binser::enum_from_name<Tangent_Mode>("Linear")     -> Tangent_Mode::Linear
//   binser::for_each_field(key, [](std::string_view name, auto& field) { ... });
//
// The macros define a function that argument-dependent lookup finds, so they stand in the
// namespace of the type (inside a class, for a nested type, put `friend` before them).
// Names are spelled by the preprocessor from the members themselves, so they cannot drift.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

// Calls macro(context, x) for every further argument (up to 1024 of them).
#define FUMO_FOR_EACH(macro, context, ...) \
    __VA_OPT__(FUMO_EXPAND_(FUMO_FOR_EACH_STEP_(macro, context, __VA_ARGS__)))
#define FUMO_FOR_EACH_STEP_(macro, context, first, ...) \
    macro(context, first) __VA_OPT__(FUMO_FOR_EACH_AGAIN_ FUMO_PARENS_(macro, context, __VA_ARGS__))
#define FUMO_FOR_EACH_AGAIN_() FUMO_FOR_EACH_STEP_
#define FUMO_PARENS_ ()
#define FUMO_EXPAND_(...) FUMO_EXPAND4_(FUMO_EXPAND4_(FUMO_EXPAND4_(FUMO_EXPAND4_(__VA_ARGS__))))
#define FUMO_EXPAND4_(...) FUMO_EXPAND3_(FUMO_EXPAND3_(FUMO_EXPAND3_(FUMO_EXPAND3_(__VA_ARGS__))))
#define FUMO_EXPAND3_(...) FUMO_EXPAND2_(FUMO_EXPAND2_(FUMO_EXPAND2_(FUMO_EXPAND2_(__VA_ARGS__))))
#define FUMO_EXPAND2_(...) FUMO_EXPAND1_(FUMO_EXPAND1_(FUMO_EXPAND1_(FUMO_EXPAND1_(__VA_ARGS__))))
#define FUMO_EXPAND1_(...) __VA_ARGS__

// The member table of an enumeration, in declaration order.
#define FUMO_ENUM_NAMES(Enum, ...)                                              \
    constexpr auto fumo_enum_members(Enum*) {                                   \
        return std::array{FUMO_FOR_EACH(FUMO_ENUM_MEMBER_, Enum, __VA_ARGS__)}; \
    }
#define FUMO_ENUM_MEMBER_(Enum, member) ::binser::Enum_Member<Enum>{#member, Enum::member},

// The field table of a record, in declaration order.
#define FUMO_RECORD_FIELDS(Record, ...)                                            \
    constexpr auto fumo_record_fields(Record*) {                                   \
        return std::tuple{FUMO_FOR_EACH(FUMO_RECORD_FIELD_, Record, __VA_ARGS__)}; \
    }
#define FUMO_RECORD_FIELD_(Record, field) \
    ::binser::Field<Record, decltype(Record::field)>{#field, &Record::field},

namespace binser {

template <typename E>
struct Enum_Member {
    std::string_view name;
    E value;
};

template <typename R, typename T>
struct Field {
    using Type = T;
    std::string_view name;
    T R::*member;
};

template <typename E>
concept Named_Enum = std::is_enum_v<E> && requires { fumo_enum_members(static_cast<E*>(nullptr)); };

template <typename R>
concept Named_Record = requires { fumo_record_fields(static_cast<R*>(nullptr)); };

template <Named_Enum E>
inline constexpr auto enum_members = fumo_enum_members(static_cast<E*>(nullptr));

template <Named_Record R>
inline constexpr auto record_fields = fumo_record_fields(static_cast<R*>(nullptr));

// The member's name; empty for a value that is no member.
template <Named_Enum E>
constexpr std::string_view enum_name(E value) {
    for (const auto& m : enum_members<E>)
        if (m.value == value) return m.name;
    return {};
}

// Exact, case-sensitive match; the first member of that name in declaration order.
template <Named_Enum E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
    for (const auto& m : enum_members<E>)
        if (m.name == name) return m.value;
    return std::nullopt;
}

// Calls visit(name, field) for every field of the record in declaration order; the field
// is a reference into the record (const when the record is).
template <typename R, typename Visit>
    requires Named_Record<std::remove_const_t<R>>
constexpr void for_each_field(R& record, Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field.name, record.*(field.member)), ...); },
               record_fields<std::remove_const_t<R>>);
}

}  // namespace binser
