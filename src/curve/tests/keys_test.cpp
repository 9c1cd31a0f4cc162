/*
 * Exercises the key array helpers. add_key_to_array inserts keys in time order and recomputes
 * automatic handles, and update_auto_tangents applies a changed handle type. The tests also cover
 * how a new key takes its tangent modes from a neighbour, and removal, clearing and freeing. Each
 * test builds its own Key_Array and checks the handle offsets stored as delta_time and delta_value
 * on each key's left (index 0) and right (index 1) tangent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "curve/curve.h"

namespace {

using namespace curve;

void expect_handles(const Key& key, double left_time, double left_value, double right_time, double right_value) {
    EXPECT_DOUBLE_EQ(key.tangents[0].delta_time, left_time);
    EXPECT_DOUBLE_EQ(key.tangents[0].delta_value, left_value);
    EXPECT_DOUBLE_EQ(key.tangents[1].delta_time, right_time);
    EXPECT_DOUBLE_EQ(key.tangents[1].delta_value, right_value);
}

TEST(CurveKeys, AddedKeysGetAutomaticHandles) {
    Key_Array keys;
    const Key* a = add_key_to_array(keys, 0, 0, false);
    EXPECT_EQ(a->handle_type, Tangent_Handle_Type::Auto_Clamped);
    EXPECT_EQ(a->tangents[0].mode, Tangent_Mode::Bezier);
    // A lone key has no neighbour, so its handles take the full length of 3.
    expect_handles(*a, -3, 0, 3, 0);

    const Key* b = add_key_to_array(keys, 1, 5, false);
    // Adding b also recomputes a. The keys are 1 apart, so each handle is half that, 0.5, and lies
    // flat.
    expect_handles(*a, -0.5, 0, 0.5, 0);
    expect_handles(*b, -0.5, 0, 0.5, 0);

    // End handles are half the neighbour distance, at most 3 long.
    add_key_to_array(keys, 100, 0, false);
    // The new key is 99 from its neighbour; half of that is 49.5, which is capped to 3.
    expect_handles(*keys[2], -3, 0, 3, 0);
}

TEST(CurveKeys, InnerAutoHandles) {
    struct Case {
        double values[3];
        Tangent_Handle_Type type;
        double left_time, left_value, right_time, right_value;
    };
    for (const Case& c : {
             // a peak: equal lengths, zero slope
             Case{{0, 1, 0}, Tangent_Handle_Type::Auto_Clamped, -0.5, 0, 0.5, 0},
             // a ramp: both handles on the line of slope 1
             Case{{0, 1, 2}, Tangent_Handle_Type::Auto_Clamped, -0.5, -0.5, 0.5, 0.5},
             // vectored handles point at the neighbours' values
             Case{{0, 1, 0}, Tangent_Handle_Type::Auto_Vectored, -0.5, -0.5, 0.5, -0.5},
         }) {
        Key_Array keys;
        add_key_to_array(keys, 0, c.values[0], false);
        add_key_to_array(keys, 2, c.values[2], false);
        // Inserted last, the middle key sits between keys 1 away on each side. Its handle type is
        // set afterwards, so update_auto_tangents must run before the handles reflect it.
        Key* middle = add_key_to_array(keys, 1, c.values[1], false);
        middle->handle_type = c.type;
        update_auto_tangents(keys);
        expect_handles(*middle, c.left_time, c.left_value, c.right_time, c.right_value);
    }
}

TEST(CurveKeys, UnevenNeighboursShortenTheNearHandle) {
    Key_Array keys;
    add_key_to_array(keys, 0, 0, false);
    add_key_to_array(keys, 4, 4, false);
    Key* k = add_key_to_array(keys, 1, 1, false);
    // l = 2, m = 1; gl = sqrt(1/2), gr = 1.
    const double gl = std::sqrt(0.5);
    // The neighbours lie 1 to the left and 3 to the right. The left handle comes out shorter,
    // about 0.707, than the right one of 1.
    EXPECT_DOUBLE_EQ(k->tangents[0].delta_time, -gl);
    EXPECT_DOUBLE_EQ(k->tangents[1].delta_time, 1);
    // Mean slope of (0.5 gl / gl) and (1.5 / 1) is 1.
    EXPECT_DOUBLE_EQ(k->tangents[0].delta_value, -gl);
    EXPECT_DOUBLE_EQ(k->tangents[1].delta_value, 1);
}

// Keys may share a position; the handle towards the twin has no length and so no slope.
TEST(CurveKeys, CoincidentKeysKeepFiniteHandles) {
    Key_Array keys;
    add_key_to_array(keys, 0, 0, false);
    add_key_to_array(keys, 1, 1, false);
    add_key_to_array(keys, 1, 2, false);
    add_key_to_array(keys, 2, 0, false);
    for (const auto& k : keys)
        for (const Tangent& t : k->tangents) {
            EXPECT_TRUE(std::isfinite(t.delta_time));
            EXPECT_TRUE(std::isfinite(t.delta_value));
        }
    // Samples 0 to 2 in steps of 0.125, which includes 1, where the two keys share a position.
    for (double p = 0; p <= 2; p += 0.125)
        EXPECT_TRUE(std::isfinite(evaluate_keys(keys, p, Key_Loop_Mode::None, 0))) << p;
}

TEST(CurveKeys, ModesAreCopiedCrosswiseFromTheKeyBefore) {
    Key_Array keys;
    Key* a = add_key_to_array(keys, 0, 0, false);
    add_key_to_array(keys, 2, 0, false);
    a->tangents[0].mode = Tangent_Mode::Smooth;
    a->tangents[1].mode = Tangent_Mode::Linear;
    const Key* mid = add_key_to_array(keys, 1, 0, false);
    // a's right mode lands on mid's left tangent, and a's left mode lands on mid's right tangent.
    EXPECT_EQ(mid->tangents[0].mode, Tangent_Mode::Linear);
    EXPECT_EQ(mid->tangents[1].mode, Tangent_Mode::Smooth);
    // Before every key: the first key is the reference.
    const Key* before = add_key_to_array(keys, -1, 0, false);
    // With no key before it, the new key copies from the first key, a, whose right mode Linear
    // becomes the new key's left mode.
    EXPECT_EQ(before->tangents[0].mode, Tangent_Mode::Linear);
    EXPECT_EQ(keys.front().get(), before);
    // Passing true gives Constant on both sides, whatever the neighbours hold.
    const Key* c = add_key_to_array(keys, 3, 0, true);
    EXPECT_EQ(c->tangents[0].mode, Tangent_Mode::Constant);
    EXPECT_EQ(c->tangents[1].mode, Tangent_Mode::Constant);
}

TEST(CurveKeys, RemoveClearAndDelete) {
    Key_Array keys;
    add_key_to_array(keys, 0, 0, false);
    const Key* b = add_key_to_array(keys, 1, 1, false);
    add_key_to_array(keys, 2, 2, false);
    // Removal is by pointer, and the remaining keys keep their order.
    remove_key_from_array(keys, b);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->position, 0);
    EXPECT_EQ(keys[1]->position, 2);

    clear_keys_array(keys);
    EXPECT_TRUE(keys.empty());
    // Clearing empties the array but keeps its storage; delete_keys_array below also releases it.
    EXPECT_GT(keys.capacity(), 0u);
    add_key_to_array(keys, 0, 0, false);
    delete_keys_array(keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(keys.capacity(), 0u);
}

}  // namespace
