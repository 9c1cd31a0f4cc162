/*
 * Checks the hashing behind the setup records: FNV-1 over raw bytes, records fed field by field,
 * pointers followed to their targets, texts and lists taken by content, and fields tagged
 * "no_hash" left out. Two small records defined here exercise those rules directly. The last test
 * drives setup_hash_begin, setup_hash_finish and setup_hash_draw_mode in that order, once per
 * simulated frame, to show when rendering can stop.
 */
#include "fumorant2/setup/setup_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace fumorant2 {
namespace {

using namespace fumorant_simulator;

// A bool followed by a float leaves alignment padding between them, so hashing the whole struct's
// memory would also take in those gap bytes.
struct Flag_Then_Float {
    bool flag = false;
    float value = 0;
};
FUMO_RECORD_FIELDS(Flag_Then_Float, flag, value)

struct Tagged {
    int32_t kept = 0;
    int32_t skipped = 0;
    const Flag_Then_Float* link = nullptr;
    std::vector<std::string> names;
};
// The pointer and the vector of texts are listed as fields, so the hash must follow the pointer
// and read each string rather than taking their addresses.
FUMO_RECORD_FIELDS(Tagged, kept, skipped, link, names)
FUMO_FIELD_TAG(Tagged, "no_hash", skipped)

uint64_t bytes_hash(std::string_view text) {
    return fnv1_bytes(fnv1_offset_basis, std::as_bytes(std::span(text.data(), text.size())));
}

TEST(SetupHash, Fnv1KnownValues) {
    EXPECT_EQ(bytes_hash(""), 0xCBF29CE484222325ull);
    EXPECT_EQ(bytes_hash("a"), 0xAF63BD4C8601B7BEull);
}

TEST(SetupHash, FeedsFieldsWithoutAlignmentGaps) {
    const Flag_Then_Float record{true, 1.5f};
    // The expected input is the flag's single byte followed at once by the float's four bytes: 5
    // bytes, with no gap.
    unsigned char bytes[5] = {1};
    std::memcpy(bytes + 1, &record.value, 4);
    EXPECT_EQ(hash_value(fnv1_offset_basis, record),
              fnv1_bytes(fnv1_offset_basis, std::as_bytes(std::span(bytes))));
}

TEST(SetupHash, PointersStringsAndTags) {
    Tagged a;
    const uint64_t empty = hash_value(fnv1_offset_basis, a);
    // A null pointer multiplies by the fixed factor; the rest feeds the kept int only.
    uint64_t expected = fnv1_bytes(fnv1_offset_basis, std::as_bytes(std::span(&a.kept, 1))) * fnv1_null_multiplier;
    EXPECT_EQ(empty, expected);

    a.skipped = 7;
    // Only the "no_hash" field changed, so the hash must stay equal to the empty record's.
    EXPECT_EQ(hash_value(fnv1_offset_basis, a), empty);

    // The pointed-to value counts, not its address.
    auto first = std::make_unique<Flag_Then_Float>(Flag_Then_Float{true, 2});
    // A second object equal to the first but at another address; the two hashes match only if the
    // target's contents are hashed.
    auto second = std::make_unique<Flag_Then_Float>(*first);
    Tagged b = a;
    a.link = first.get();
    b.link = second.get();
    EXPECT_EQ(hash_value(fnv1_offset_basis, a), hash_value(fnv1_offset_basis, b));
    EXPECT_NE(hash_value(fnv1_offset_basis, a), empty);

    // Equal texts at different addresses and with different capacities.
    a.names = {"ab", std::string(40, 'x')};
    // Reserving gives b a different capacity and buffer from a, and the two strings are built
    // differently; only their contents agree.
    b.names.reserve(16);
    b.names.push_back(std::string("a") + "b");
    b.names.push_back(std::string(40, 'x'));
    EXPECT_EQ(hash_value(fnv1_offset_basis, a), hash_value(fnv1_offset_basis, b));
    b.names[0] = "ba";
    EXPECT_NE(hash_value(fnv1_offset_basis, a), hash_value(fnv1_offset_basis, b));
}

// After any change, the first two frames still draw and the third unchanged frame draws nothing.
// The parity bit is flipped every frame, so the hash has to leave it out for the scene to settle
// at all.
TEST(SetupHash, UnchangedSceneSettlesOnTheThirdFrame) {
    auto ctx = std::make_unique<Context>();
    auto frame = [&](double time) {
        Setup_Hash_History history = setup_hash_begin(*ctx);
        ctx->sim_ctx.frame_oddness ^= 1;  // the setup flips the parity every frame
        ctx->sim_ctx.uniforms_raymarch.frame_oddness = int32_t(ctx->sim_ctx.frame_oddness);
        setup_hash_finish(*ctx, time);
        return setup_hash_draw_mode(*ctx, history, Draw_Mode::Raytracer, true);
    };
    EXPECT_EQ(frame(1.0), Draw_Mode::Raytracer);
    EXPECT_EQ(frame(1.0), Draw_Mode::Raytracer);
    EXPECT_EQ(frame(1.0), Draw_Mode::No_Render);
    EXPECT_EQ(frame(1.0), Draw_Mode::No_Render);
    // A shading change restarts the count, giving two more drawing frames before it settles again.
    ctx->shading_ctx.shadow_softness = 0.5f;
    EXPECT_EQ(frame(1.0), Draw_Mode::Raytracer);
    EXPECT_EQ(frame(1.0), Draw_Mode::Raytracer);
    EXPECT_EQ(frame(1.0), Draw_Mode::No_Render);
    EXPECT_EQ(frame(2.0), Draw_Mode::Raytracer);  // the project time takes part

    Setup_Hash_History history = setup_hash_begin(*ctx);
    setup_hash_finish(*ctx, 2.0);
    // A frame with no change, asked for Preview with the last argument false, also yields
    // No_Render.
    EXPECT_EQ(setup_hash_draw_mode(*ctx, history, Draw_Mode::Preview, false), Draw_Mode::No_Render);
}

}  // namespace
}  // namespace fumorant2
