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
//   binser::type_info<Key>().fields[1]    -> {"value", 8, &binser::type_info<double>()}
//
// The macros define a function that argument-dependent lookup finds, so they stand in the
// namespace of the type (inside a class, for a nested type, put `friend` before them).
// Names are spelled by the preprocessor from the members themselves, so they cannot drift.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>
#include <type_traits>
#include <utility>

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

// The member table of an enumeration, in declaration order, with the enumeration's name.
#define FUMO_ENUM_NAMES(Enum, ...)                                                           \
    constexpr auto fumo_enum_members(Enum*) {                                                \
        return ::binser::Enum_Table{#Enum, std::array{FUMO_FOR_EACH(FUMO_ENUM_MEMBER_, Enum, __VA_ARGS__)}}; \
    }
#define FUMO_ENUM_MEMBER_(Enum, member) ::binser::Enum_Member<Enum>{#member, Enum::member},

// Declares an enumeration of consecutive members and its name table from one list, so
// the member names are written once.
#define FUMO_ENUM(Enum, Underlying, ...)          \
    enum class Enum : Underlying { __VA_ARGS__ }; \
    FUMO_ENUM_NAMES(Enum, __VA_ARGS__)

// The field table of a record, in declaration order, with the record's name. A record
// that is an aggregate must list every field: the compiler counts them.
#define FUMO_RECORD_FIELDS(Record, ...) FUMO_RECORD_TABLE_(Record, 0, __VA_ARGS__)
// The same for a record that derives from one base record; the table lists the record's
// own fields, the base keeps its own table.
#define FUMO_DERIVED_RECORD_FIELDS(Record, ...) FUMO_RECORD_TABLE_(Record, 1, __VA_ARGS__)

#define FUMO_RECORD_TABLE_(Record, bases, ...)                                                    \
    constexpr auto fumo_record_fields(Record*) {                                                  \
        constexpr auto fields = ::binser::make_field_list(::binser::Fields_Begin{} FUMO_FOR_EACH(FUMO_RECORD_FIELD_, Record, __VA_ARGS__)); \
        static_assert(::binser::lists_every_field<Record, decltype(fields)::size + bases>, \
                      "the field table of " #Record " misses a field (or a C array: use std::array)"); \
        return ::binser::Record_Table{#Record, fields};                                           \
    }
#define FUMO_RECORD_FIELD_(Record, field) \
    , ::binser::Field<Record, decltype(Record::field)>{#field, &Record::field}

// Tags fields of a record with one word that their users act on (the setup hash leaves
// out the fields tagged "no_hash"); written below the field table:
//
//   FUMO_FIELD_TAG(Settings, "no_hash", window_handle, scratch)
//
// A record has at most one tag; a name that is no field fails to compile.
#define FUMO_FIELD_TAG(Record, tag, ...)                                                         \
    constexpr auto fumo_field_tags(Record*) {                                                    \
        return ::binser::Field_Tags{tag, std::array{FUMO_FOR_EACH(FUMO_TAGGED_FIELD_, Record, __VA_ARGS__)}}; \
    }
#define FUMO_TAGGED_FIELD_(Record, field) (void(&Record::field), std::string_view(#field)),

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

template <typename E, size_t N>
struct Enum_Table {
    std::string_view name;
    std::array<Enum_Member<E>, N> members;
};

template <size_t N>
struct Field_Tags {
    std::string_view tag;
    std::array<std::string_view, N> fields;
};

// The fields of a table, one base per field. A std::tuple would do, but reaching each of
// its elements costs compile time that grows with the square of the field count, and
// setup records have hundreds of fields.
template <size_t I, typename F>
struct Field_Slot {
    F field;
};
template <typename Sequence, typename... F>
struct Field_List_Base;
template <size_t... I, typename... F>
struct Field_List_Base<std::index_sequence<I...>, F...> : Field_Slot<I, F>... {
    static constexpr size_t size = sizeof...(F);
    // Calls visit(field...) with every field in table order.
    template <typename Visit>
    constexpr decltype(auto) apply(Visit&& visit) const {
        return visit(static_cast<const Field_Slot<I, F>&>(*this).field...);
    }
};
template <typename... F>
struct Field_List : Field_List_Base<std::index_sequence_for<F...>, F...> {};

struct Fields_Begin {};
template <typename... F>
constexpr Field_List<F...> make_field_list(Fields_Begin, F... fields) {
    return Field_List<F...>{{{fields}...}};
}

template <typename Fields>
struct Record_Table {
    std::string_view name;
    Fields fields;  // a Field_List
};

// Whether an aggregate has exactly `count` elements (fields and bases): it can be
// brace-initialised from `count` values of any type but not from one more.
namespace detail {
struct Any_Value {
    template <typename T>
    operator T() const;
};
template <typename R, size_t... I>
constexpr bool brace_initialisable(std::index_sequence<I...>) {
    return requires { R{(void(I), Any_Value{})...}; };
}
}  // namespace detail

template <typename R, size_t count>
inline constexpr bool lists_every_field =
    !std::is_aggregate_v<R> || (detail::brace_initialisable<R>(std::make_index_sequence<count>{}) &&
                                !detail::brace_initialisable<R>(std::make_index_sequence<count + 1>{}));

template <typename E>
concept Named_Enum = std::is_enum_v<E> && requires { fumo_enum_members(static_cast<E*>(nullptr)); };

template <typename R>
concept Named_Record = requires { fumo_record_fields(static_cast<R*>(nullptr)); };

template <Named_Enum E>
inline constexpr auto enum_members = fumo_enum_members(static_cast<E*>(nullptr)).members;

template <Named_Enum E>
inline constexpr std::string_view enum_type_name = fumo_enum_members(static_cast<E*>(nullptr)).name;

template <Named_Record R>
inline constexpr auto record_fields = fumo_record_fields(static_cast<R*>(nullptr)).fields;

// The record's name as written in its table ("Node_Simulation"); files name types by it.
template <Named_Record R>
inline constexpr std::string_view record_name = fumo_record_fields(static_cast<R*>(nullptr)).name;

template <typename R>
concept Tagged_Record = requires { fumo_field_tags(static_cast<R*>(nullptr)); };

// The tag of the record's field of that name; empty for an untagged field.
template <Named_Record R>
constexpr std::string_view field_tag(std::string_view field) {
    if constexpr (Tagged_Record<R>) {
        constexpr auto tags = fumo_field_tags(static_cast<R*>(nullptr));
        for (std::string_view f : tags.fields)
            if (f == field) return tags.tag;
    }
    return {};
}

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
    record_fields<std::remove_const_t<R>>.apply(
        [&](const auto&... field) { (visit(field.name, record.*(field.member)), ...); });
}

// ---------------------------------------------------------------------------------------
// The same tables at run time, for code that walks types it does not know at compile time
// (parameter keys such as "mask_modes.2" resolved to a byte offset, enumerations read by
// width). Built on first use from the tables above; one description per C++ type, so two
// descriptions are the same type exactly when their addresses are equal.

enum class Type_Kind : uint8_t { Other, Bool, Signed, Unsigned, Float, String, Enum, Array, Record };

struct Type_Info;

struct Field_Info {
    std::string_view name;
    size_t offset = 0;  // from the start of the record
    const Type_Info* type = nullptr;
    std::string_view tag;  // FUMO_FIELD_TAG; empty when untagged
};

struct Enum_Member_Info {
    std::string_view name;
    int64_t value = 0;
};

struct Type_Info {
    std::string_view name;  // records and enumerations: as in their table; empty for others
    Type_Kind kind = Type_Kind::Other;
    size_t size = 0;  // bytes; an enumeration's width
    size_t align = 0;
    size_t extent = 0;                  // arrays: element count
    const Type_Info* element = nullptr;  // arrays: element type
    std::vector<Field_Info> fields;      // records with a table, in declaration order
    std::vector<Enum_Member_Info> members;  // enumerations with a table, in declaration order
};

template <typename T>
const Type_Info& type_info();

// The field of that exact name; nullptr when the record has none.
const Field_Info* find_field(const Type_Info& record, std::string_view name);

namespace detail {

template <typename T>
struct Array_Traits {
    static constexpr bool is_array = false;
};
template <typename T, size_t N>
struct Array_Traits<std::array<T, N>> {
    static constexpr bool is_array = true;
    using Element = T;
    static constexpr size_t extent = N;
};
template <typename T, size_t N>
struct Array_Traits<T[N]> {
    static constexpr bool is_array = true;
    using Element = T;
    static constexpr size_t extent = N;
};

// The member's distance from the start of its record, measured on storage that never
// holds a constructed record (offsetof is not defined for records that are not
// standard-layout, which node records deriving from a common part are not).
template <typename R, typename T>
size_t member_offset(T R::*member) {
    alignas(R) static unsigned char storage[sizeof(R)];
    const R* record = reinterpret_cast<const R*>(storage);
    return size_t(reinterpret_cast<const unsigned char*>(&(record->*member)) - storage);
}

template <typename T>
Type_Info make_type_info() {
    Type_Info info;
    info.size = sizeof(T);
    info.align = alignof(T);
    if constexpr (std::is_same_v<T, bool>) {
        info.kind = Type_Kind::Bool;
    } else if constexpr (std::is_enum_v<T>) {
        info.kind = Type_Kind::Enum;
        if constexpr (Named_Enum<T>) {
            info.name = enum_type_name<T>;
            for (const auto& m : enum_members<T>) info.members.push_back({m.name, int64_t(m.value)});
        }
    } else if constexpr (std::is_integral_v<T>) {
        info.kind = std::is_signed_v<T> ? Type_Kind::Signed : Type_Kind::Unsigned;
    } else if constexpr (std::is_floating_point_v<T>) {
        info.kind = Type_Kind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        info.kind = Type_Kind::String;
    } else if constexpr (Array_Traits<T>::is_array) {
        info.kind = Type_Kind::Array;
        info.extent = Array_Traits<T>::extent;
        info.element = &type_info<typename Array_Traits<T>::Element>();
    } else if constexpr (Named_Record<T>) {
        info.kind = Type_Kind::Record;
        info.name = record_name<T>;
        record_fields<T>.apply([&](const auto&... field) {
            (info.fields.push_back({field.name, member_offset(field.member),
                                    &type_info<typename std::decay_t<decltype(field)>::Type>(),
                                    field_tag<T>(field.name)}),
             ...);
        });
    }
    return info;
}

}  // namespace detail

template <typename T>
const Type_Info& type_info() {
    static const Type_Info info = detail::make_type_info<std::remove_cv_t<T>>();
    return info;
}

}  // namespace binser
