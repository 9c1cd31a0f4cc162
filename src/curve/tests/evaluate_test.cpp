/*
 * Checks curve evaluation against hand-worked values and an independent Bezier reference. Arrays
 * are built through add_key_to_array, so their keys start Auto_Clamped with automatic handles;
 * tests that need particular handles switch keys to Free through set_handles first. The cases
 * cover each segment mode, Bezier clipping and snapping thresholds, numerically awkward Bezier
 * segments, loop modes outside the keys, degenerate arrays, the tolerance snap and Constant keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "curve/curve.h"

namespace {

using namespace curve;

// Keys at 0 and p1; the modes are forced on both keys after insertion so the segment's mode does
// not depend on what add_key_to_array chose.
Key_Array two_keys(Tangent_Mode mode, double v0, double v1, double p1 = 1) {
    Key_Array keys;
    add_key_to_array(keys, 0, v0, false);
    add_key_to_array(keys, p1, v1, false);
    for (auto& k : keys) k->tangents[0].mode = k->tangents[1].mode = mode;
    return keys;
}

// Free makes update_auto_tangents skip the key, so handles set here survive later insertions.
void set_handles(Key& key, double left_time, double left_value, double right_time, double right_value) {
    key.handle_type = Tangent_Handle_Type::Free;
    key.tangents[0].delta_time = left_time;
    key.tangents[0].delta_value = left_value;
    key.tangents[1].delta_time = right_time;
    key.tangents[1].delta_value = right_value;
}

// Y at X = t by bisection on a Bezier segment whose X is monotone: the reference.
double bezier_reference(const Key& k0, const Key& k1, double t) {
    // Control points in Bernstein form, with X and Y evaluated at one shared parameter,
    // independent of the cubic solver under test.
    const double x[4] = {k0.position, k0.position + k0.tangents[1].delta_time, k1.position + k1.tangents[0].delta_time,
                         k1.position};
    const double y[4] = {k0.value, k0.value + k0.tangents[1].delta_value, k1.value + k1.tangents[0].delta_value,
                         k1.value};
    const auto at = [](const double* c, double u) {
        const double v = 1 - u;
        return v * v * v * c[0] + 3 * v * v * u * c[1] + 3 * v * u * u * c[2] + u * u * u * c[3];
    };
    // 200 halvings shrink the bracket far below double precision; the search assumes X rises over
    // [0, 1].
    double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (at(x, mid) < t ? lo : hi) = mid;
    }
    return at(y, (lo + hi) / 2);
}

TEST(CurveEvaluate, SegmentModes) {
    struct Case {
        Tangent_Mode mode;
        double x;
        double expected;
    };
    for (const Case& c : {
             // Linear at 0.25 between 1 and 4: 0.25 * 4 + 0.75 * 1 = 1.75. Tangent_Mode(7) falls
             // to the default branch and returns the first value.
             Case{Tangent_Mode::Linear, 0.25, 1.75},
             Case{Tangent_Mode::Linear, 1, 4},
             Case{Tangent_Mode::Constant, 0.99, 1},
             Case{Tangent_Mode(7), 0.5, 1},  // unknown modes hold like Constant
             // Smooth with both neighbours missing: y0 = y1 = 1, y2 = y3 = 4, a = 0.
             Case{Tangent_Mode::Smooth, 0.5, 2.5},
             Case{Tangent_Mode::Smooth, 0.25, 1.75},
         }) {
        const Key_Array keys = two_keys(c.mode, 1, 4);
        EXPECT_DOUBLE_EQ(evaluate_segment(keys, 0, c.x), c.expected) << int(c.mode) << " at " << c.x;
    }
}

TEST(CurveEvaluate, SmoothUsesNeighbourValuesNotPositions) {
    Key_Array keys;
    for (double p : {0.0, 1.0, 5.0, 6.0}) add_key_to_array(keys, p, p == 1 ? 1 : p == 5 ? 2 : p == 6 ? 4 : 0, false);
    keys[1]->tangents[1].mode = Tangent_Mode::Smooth;
    // y0 = 0, y1 = 1, y2 = 2, y3 = 4: a = 3; at 0.5: 3/8 + (0 - 1 - 3)/4 + 2/2 + 1.
    EXPECT_DOUBLE_EQ(evaluate_segment(keys, 1, 0.5), 1.375);
    // Position 3 lies halfway between the keys at 1 and 5, so evaluate_keys reaches the same
    // segment at x = 0.5.
    EXPECT_DOUBLE_EQ(evaluate_keys(keys, 3, Key_Loop_Mode::None, 0), 1.375);
}

TEST(CurveEvaluate, BezierSegments) {
    Key_Array keys = two_keys(Tangent_Mode::Bezier, 0, 1);
    set_handles(*keys[0], -0.25, 0, 0.25, 0);
    set_handles(*keys[1], -0.25, 0, 0.25, 0);
    EXPECT_NEAR(evaluate_keys(keys, 0.5, Key_Loop_Mode::None, 0), 0.5, 1e-12);  // symmetric
    // 0.0009 lies within position_epsilon (0.001) of the first key and 0.9995 within it of the
    // last, so both return the key values exactly.
    EXPECT_EQ(evaluate_keys(keys, 0.0009, Key_Loop_Mode::None, 0), 0);          // snaps to the key
    EXPECT_EQ(evaluate_keys(keys, 0.9995, Key_Loop_Mode::None, 0), 1);
    for (double t : {0.1, 0.2, 0.3, 0.7, 0.95})
        EXPECT_NEAR(evaluate_keys(keys, t, Key_Loop_Mode::None, 0), bezier_reference(*keys[0], *keys[1], t), 1e-9)
            << t;

    // Handles longer than the segment are shortened to its length.
    set_handles(*keys[0], -0.25, 0, 4, 0);
    // Handles of length 4 on a segment of length 1 are scaled by 1/4, to length 1; k0 and k1 are
    // copies that carry those scaled handles for the reference.
    set_handles(*keys[1], -4, 0, 0.25, 0);
    Key k0 = *keys[0], k1 = *keys[1];
    k0.tangents[1] = {Tangent_Mode::Bezier, 1, 0};
    k1.tangents[0] = {Tangent_Mode::Bezier, -1, 0};
    for (double t : {0.1, 0.4, 0.8})
        EXPECT_NEAR(evaluate_keys(keys, t, Key_Loop_Mode::None, 0), bezier_reference(k0, k1, t), 1e-9) << t;

    // Nearly flat segments are linear.
    Key_Array flat = two_keys(Tangent_Mode::Bezier, 1, 1.0005, 2);
    // Values 1 and 1.0005 over a span of 2 change by 0.00025 per unit of position, and the
    // automatic end handles are flat, so the shortcut interpolates linearly: 1.00025 at x = 0.5.
    EXPECT_DOUBLE_EQ(evaluate_keys(flat, 1, Key_Loop_Mode::None, 0), 1.00025);

    // Keys closer than 0.001 hold the first value.
    Key_Array tight = two_keys(Tangent_Mode::Bezier, 3, 4, 0.0005);
    // The keys are 0.0005 apart, under position_epsilon, so the first value is returned outright.
    EXPECT_EQ(evaluate_segment(tight, 0, 0.5), 3);
}

// Segments where rounding leaves no root of X(u) = t inside [0, 1] (the first two), or
// where the shortcut for a near-double root gives a parameter far off its root: the curve
// must stay on its shape instead of dropping to 0 or bending away there.
TEST(CurveEvaluate, BezierParameterIsSolvedEvenInNumericalCornerCases) {
    struct Case {
        double end, right_time, right_value, left_time, left_value, t;
    };
    for (const Case& c : {
             Case{5.8816351243039504, 5.3075503815585501, 0, -0.030321985033502585, 0, 0.9995878128731347 * 5.8816351243039504},
             Case{4.3493280058230868, 0.025865791987240955, 0, -3.9010481685810277, 0,
                  0.00059850392157285385 * 4.3493280058230868},
             Case{25.463859985457667, 25.147064700646574, 0.43011827290313809, -0.1322626923669909,
                  0.95724330519343925, 25.449221123626799},
             Case{7.2331433483478236, 6.5158781847988738, -0.055241955199244352, -0.062039704118137536,
                  -0.13830166267739818, 7.2311343252011486},
             Case{24.404695650733242, 0.17170538939399718, -0.67204896976919137, -22.788763792163959,
                  0.21381755307496286, 0.0087338559975166721},
         }) {
        // Only key 0's right handle and key 1's left handle shape the segment; the outer handles
        // are set just so both keys become Free.
        Key_Array keys = two_keys(Tangent_Mode::Bezier, 0, 1, c.end);
        set_handles(*keys[0], -1, 0, c.right_time, c.right_value);
        set_handles(*keys[1], c.left_time, c.left_value, 1, 0);
        const double v = evaluate_keys(keys, c.t, Key_Loop_Mode::None, 0);
        EXPECT_NEAR(v, bezier_reference(*keys[0], *keys[1], c.t), 1e-8) << c.end;
    }
}

TEST(CurveEvaluate, OutsideTheKeysAndLoopModes) {
    Key_Array keys;
    add_key_to_array(keys, 0, 0, false);
    add_key_to_array(keys, 2, 4, false);
    // Only key 0's right mode governs the single segment, which becomes v = 2 * position.
    for (auto& k : keys) k->tangents[1].mode = Tangent_Mode::Linear;
    struct Case {
        Key_Loop_Mode mode;
        double t;
        double expected;
    };
    for (const Case& c : {
             // Loop at 5: wrap(5, 2) = 5 - round(2.5) * 2 = -1, raised by 2 to 1, so the value is
             // 2; at 4 the wrap gives 0, the first key.
             Case{Key_Loop_Mode::None, -1, 0},
             Case{Key_Loop_Mode::Loop, -1, 0},
             Case{Key_Loop_Mode::Ping_Pong, -1, 0},
             Case{Key_Loop_Mode::None, 5, 4},
             Case{Key_Loop_Mode::None, 1, 2},
             Case{Key_Loop_Mode::Loop, 5, 2},       // as position 1
             Case{Key_Loop_Mode::Loop, 2.5, 1},     // as 0.5
             Case{Key_Loop_Mode::Loop, 4, 0},       // a whole period: the start again
             Case{Key_Loop_Mode::Ping_Pong, 3, 2},  // as 4 - 3 = 1
             Case{Key_Loop_Mode::Ping_Pong, 5, 2},  // as 1
             Case{Key_Loop_Mode::Ping_Pong, 3.5, 1},
             Case{Key_Loop_Mode::Ping_Pong, 4.5, 1},
             Case{Key_Loop_Mode::Ping_Pong, 2, 4},
         }) {
        // Ping_Pong folds over a period of 4. At 3, m = 3 exceeds L = 2, so the position becomes 4
        // - 3 = 1. At 2, m = 2 is not above L, and the last key's value 4 is returned.
        EXPECT_DOUBLE_EQ(evaluate_keys(keys, c.t, c.mode, 0), c.expected) << int(c.mode) << " at " << c.t;
    }
}

TEST(CurveEvaluate, SpecialArrays) {
    Key_Array keys;
    // An empty array returns 0 before any search.
    EXPECT_EQ(evaluate_keys(keys, 1, Key_Loop_Mode::None, 0), 0);
    add_key_to_array(keys, 1, 7, false);
    // A single key answers every position with its value, whatever the loop mode.
    EXPECT_EQ(evaluate_keys(keys, 5, Key_Loop_Mode::Loop, 0), 7);
    // Two keys at one position: no period to repeat, so the last value holds.
    add_key_to_array(keys, 1, 9, false);
    // The stable sort puts the key of value 9 after the one of 7, making it the last key, and 3
    // lies past the end.
    for (Key_Loop_Mode mode : {Key_Loop_Mode::None, Key_Loop_Mode::Loop, Key_Loop_Mode::Ping_Pong})
        EXPECT_EQ(evaluate_keys(keys, 3, mode, 0), 9) << int(mode);
}

TEST(CurveEvaluate, ToleranceReturnsTheExactKeyValue) {
    Key_Array keys;
    add_key_to_array(keys, 0, 0, false);
    add_key_to_array(keys, 1, 1, false);
    add_key_to_array(keys, 2, 5, false);
    for (auto& k : keys) k->tangents[1].mode = Tangent_Mode::Linear;
    // At 0.99995 the key at 1 is not before t and 1 <= 0.99995 + 0.0001, so its exact value is
    // returned. At 0.9998 the key lies beyond t + tolerance, and the linear segment gives 0.9998.
    EXPECT_EQ(evaluate_keys(keys, 0.99995, Key_Loop_Mode::None, 0.0001), 1);
    EXPECT_NE(evaluate_keys(keys, 0.9998, Key_Loop_Mode::None, 0.0001), 1);
}

TEST(CurveEvaluate, ConstantKeyHoldsUntilTheNext) {
    Key_Array keys;
    // With constant set, both tangents are Constant; the first key's right mode holds 3 up to
    // position 1, where the key itself is reached and 8 is returned.
    add_key_to_array(keys, 0, 3, true);
    add_key_to_array(keys, 1, 8, true);
    EXPECT_EQ(evaluate_keys(keys, 0.999, Key_Loop_Mode::None, 0), 3);
    EXPECT_EQ(evaluate_keys(keys, 1, Key_Loop_Mode::None, 0), 8);
}

}  // namespace
