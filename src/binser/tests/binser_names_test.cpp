// Enumerations stored by member name and records visited by field name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binser/binser.h"

namespace demo {

enum class Handle : int32_t { Free, Aligned, Auto_Clamped, Vector };
// The member names listed here are the ones that enum_name, enum_from_name_any and type_info
// report in the tests below.
FUMO_ENUM_NAMES(Handle, Free, Aligned, Auto_Clamped, Vector)

// Values that are not 0, 1, 2...: the table takes each member's own value.
enum Level : int32_t { Debug = 0, Info = 10, Warning = 20 };
FUMO_ENUM_NAMES(Level, Debug, Info, Warning)

struct Key {
    double position = 0;
    int64_t count = 0;
    std::string label;
};
// Names all three fields of Key, which lists_every_field<Key, 3> checks below.
FUMO_RECORD_FIELDS(Key, position, count, label)

struct Mask {
    Handle handle = Handle::Free;
    std::array<double, 3> weights{};
};
FUMO_RECORD_FIELDS(Mask, handle, weights)

struct Base {
    int64_t id = 0;
};
struct Layered : Base {
    bool on = false;
    std::array<Mask, 4> masks{};
    Level level = Debug;
};
// Only Layered's own three fields are listed. find_field below shows that id from Base has no
// entry.
FUMO_DERIVED_RECORD_FIELDS(Layered, on, masks, level)

struct Holder {
    enum class Inner : uint8_t { A = 3, B = 7 };
    // The name table for an enum nested in a class is declared as a friend inside it. The
    // static_assert on Inner below shows that it is found.
    friend FUMO_ENUM_NAMES(Inner, A, B)
};

}  // namespace demo

namespace {

static_assert(binser::enum_name(demo::Handle::Auto_Clamped) == "Auto_Clamped");
// Returns the member whose own value is 20, not its position 2 in the list.
static_assert(binser::enum_from_name<demo::Level>("Warning") == demo::Warning);
static_assert(binser::enum_from_name<demo::Holder::Inner>("B") == demo::Holder::Inner::B);
static_assert(binser::enum_members<demo::Handle>.size() == 4);
static_assert(binser::record_name<demo::Layered> == "Layered");
// A table that leaves out a field is refused at compile time.
static_assert(binser::lists_every_field<demo::Key, 3>);
static_assert(!binser::lists_every_field<demo::Key, 2>);
// Refused for 3, the number of fields its table names, as Layered also holds the id it takes from
// Base.
static_assert(!binser::lists_every_field<demo::Layered, 3>);

TEST(BinserNames, EnumerationReadBackByExactName) {
    binser::Writer w = binser::make_writer();
    binser::write_enum(w, demo::Handle::Auto_Clamped);
    // Differs from the member name only in case.
    binser::write(w, std::string_view("auto_clamped"));
    binser::write(w, std::string_view("Auto_Clampe"));
    binser::write(w, int64_t(2));
    binser::write_enum(w, demo::Info);
    binser::write_enum(w, demo::Handle::Auto_Clamped);  // the second time as a back-reference

    binser::Reader r = binser::make_memory_reader(w.data);
    auto first = binser::enum_from_name_any<demo::Handle>(binser::read_value(r));
    ASSERT_TRUE(first.has_value());
    // Auto_Clamped is Handle's third member, so its value is 2.
    EXPECT_EQ(int32_t(*first), 2);
    EXPECT_FALSE(binser::enum_from_name_any<demo::Handle>(binser::read_value(r)));  // case matters
    EXPECT_FALSE(binser::enum_from_name_any<demo::Handle>(binser::read_value(r)));  // length matters
    EXPECT_FALSE(binser::enum_from_name_any<demo::Handle>(binser::read_value(r)));  // not a string
    EXPECT_EQ(binser::enum_from_name_any<demo::Level>(binser::read_value(r)), demo::Info);
    // A back-reference resolves like the full string, since read_value returns both as
    // string_view.
    EXPECT_EQ(binser::enum_from_name_any<demo::Handle>(binser::read_value(r)), demo::Handle::Auto_Clamped);
    binser::destroy_writer(w);
}

TEST(BinserNames, ValueThatIsNoMemberHasNoName) {
    // 5 is none of Level's values 0, 10 and 20.
    EXPECT_EQ(binser::enum_name(demo::Level(5)), "");
    EXPECT_EQ(binser::enum_name(demo::Holder::Inner::A), "A");
}

TEST(BinserNames, RecordFieldsAreVisitedInOrderWithTheirNames) {
    demo::Key key{1.5, 3, "x"};
    std::vector<std::string> names;
    // The visitor gets each field as a mutable reference, in table order; if constexpr picks out
    // the one int64_t field, count.
    binser::for_each_field(key, [&](std::string_view name, auto& field) {
        names.emplace_back(name);
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int64_t>) field = 42;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"position", "count", "label"}));
    EXPECT_EQ(key.count, 42);

    const demo::Key& view = key;
    std::string text;
    // With a const record the fields arrive as const references, so the visitor can only read
    // them.
    binser::for_each_field(view, [&](std::string_view name, const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) text = std::string(name) + "=" + field;
    });
    EXPECT_EQ(text, "label=x");
}

TEST(BinserNames, RunTimeTableGivesOffsetsKindsAndNestedTables) {
    const binser::Type_Info& layered = binser::type_info<demo::Layered>();
    ASSERT_EQ(layered.kind, binser::Type_Kind::Record);
    EXPECT_EQ(layered.size, sizeof(demo::Layered));
    ASSERT_EQ(layered.fields.size(), 3u);

    demo::Layered probe;
    // Offsets are measured against a live object, by pointer difference.
    auto offset_of = [&](const void* field) { return size_t((const char*)field - (const char*)&probe); };
    const binser::Field_Info* masks = binser::find_field(layered, "masks");
    ASSERT_NE(masks, nullptr);
    EXPECT_EQ(masks->offset, offset_of(&probe.masks));
    EXPECT_EQ(binser::find_field(layered, "level")->offset, offset_of(&probe.level));
    EXPECT_EQ(binser::find_field(layered, "id"), nullptr);  // the base keeps its own table

    const binser::Type_Info& array = *masks->type;
    ASSERT_EQ(array.kind, binser::Type_Kind::Array);
    EXPECT_EQ(array.extent, 4u);
    // The same address as type_info<Mask>() shows that one table per type is shared.
    EXPECT_EQ(array.element, &binser::type_info<demo::Mask>());
    const binser::Field_Info* weights = binser::find_field(*array.element, "weights");
    EXPECT_EQ(weights->offset, size_t((const char*)&probe.masks[0].weights - (const char*)&probe.masks[0]));
    // std::array<double, 3> gets an Array table whose element is the shared table for double.
    EXPECT_EQ(weights->type->element, &binser::type_info<double>());
    EXPECT_EQ(weights->type->element->kind, binser::Type_Kind::Float);

    const binser::Type_Info& level = *binser::find_field(layered, "level")->type;
    EXPECT_EQ(level.kind, binser::Type_Kind::Enum);
    EXPECT_EQ(level.name, "Level");
    // The size follows the underlying type: 4 bytes for int32_t Level, and 1 for the uint8_t Inner
    // below.
    EXPECT_EQ(level.size, 4u);
    ASSERT_EQ(level.members.size(), 3u);
    EXPECT_EQ(level.members[2].name, "Warning");
    EXPECT_EQ(level.members[2].value, 20);
    EXPECT_EQ(binser::type_info<demo::Holder::Inner>().size, 1u);
    EXPECT_EQ(binser::type_info<std::string>().kind, binser::Type_Kind::String);
}

}  // namespace
