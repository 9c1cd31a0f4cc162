/*
 * Checks that Key_Sampler gives exactly what evaluate_keys gives for the same keys, position, loop
 * mode and tolerance. A sampler is built once from a key array and a loop mode and is then called
 * with a position and a tolerance. Five lanes (long, mixed, one key, two keys at one time, empty)
 * are crossed with four runs of positions, three loop modes and two tolerances. Each combination
 * is walked forwards with one sampler and backwards with a fresh one. Results are compared with
 * same, so two NaN results count as a match.
 */
#include "curve/key_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace curve;

// 300 keys spaced 0.25 apart span 0 to 74.75, with values cycling through k % 7 / 7, so the runs
// that reach 80 go past the last key.
Key_Array long_lane() {
    Key_Array keys;
    for (int k = 0; k < 300; ++k) add_key_to_array(keys, 0.25 * k, double(k % 7) / 7, false);
    return keys;
}

// Every interpolation, two keys sharing a time and handles reaching past their segment.
Key_Array mixed_lane() {
    Key_Array keys;
    // 1.0 appears twice, which gives the two keys that share a time.
    const double positions[] = {0.5, 1.0, 1.0, 1.75, 2.0, 3.5, 3.6, 5.0};
    const Tangent_Mode modes[] = {Tangent_Mode::Bezier, Tangent_Mode::Linear, Tangent_Mode::Smooth,
                                  Tangent_Mode::Constant};
    for (size_t i = 0; i < std::size(positions); ++i) {
        Key* k = add_key_to_array(keys, positions[i], double((i * 5) % 8) / 8, false);
        // Only the right tangent's mode is set, cycling Bezier, Linear, Smooth, Constant by index.
        k->tangents[1].mode = modes[i % 4];
    }
    // Index 5 is the key at 3.5. It is marked Free, and the 3.0-long right handle it is given
    // reaches well past the next key at 3.6.
    keys[5]->handle_type = Tangent_Handle_Type::Free;
    keys[5]->tangents[1] = {Tangent_Mode::Bezier, 3.0, 0.4};
    return keys;
}

Key_Array one_key() {
    Key_Array keys;
    add_key_to_array(keys, 2, 0.3, false);
    return keys;
}

Key_Array two_keys_at_one_time() {
    Key_Array keys;
    add_key_to_array(keys, 1, 0.3, false);
    add_key_to_array(keys, 1, 0.6, false);
    return keys;
}

// The step is added again and again, so rounding can end the run just short of to. Both sides of
// each comparison see the same values, so that does not matter.
std::vector<double> rising(double from, double to, double step) {
    std::vector<double> run;
    for (double t = from; t <= to; t += step) run.push_back(t);
    return run;
}

// Positions in no order, with some exactly on keys and one that is not a number.
std::vector<double> scattered(const Key_Array& keys) {
    std::vector<double> run;
    // A fixed seed gives the same positions on every execution.
    uint32_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1664525u + 1013904223u;
        // state >> 8 keeps the top 24 bits, so dividing by 2^24 gives [0, 1), which is then scaled
        // to [-10, 80).
        run.push_back(double(state >> 8) / double(1u << 24) * 90 - 10);
    }
    for (const auto& k : keys) run.push_back(k->position);
    run.push_back(std::numeric_limits<double>::quiet_NaN());
    // A plain position after the NaN checks that the sampler still matches once a NaN has passed
    // through it.
    run.push_back(1.0);
    return run;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(KeySampler, GivesEvaluateKeysValuesAlongAnyRunOfPositions) {
    struct Lane_Case {
        std::string name;
        std::function<Key_Array()> make;
    };
    const Lane_Case lanes[] = {
        {"long", long_lane}, {"mixed", mixed_lane}, {"one key", one_key},
        {"one time", two_keys_at_one_time}, {"empty", [] { return Key_Array{}; }},
    };
    for (const Lane_Case& lane : lanes) {
        const Key_Array keys = lane.make();
        // A fine step, a coarse step of 1.7 that jumps over several keys at once, a very fine step
        // over the mixed lane's span, and the unordered run.
        const std::vector<std::vector<double>> runs = {
            rising(-1, 80, 0.013), rising(-1, 80, 1.7), rising(0.4, 6, 0.001), scattered(keys)};
        for (Key_Loop_Mode mode : {Key_Loop_Mode::None, Key_Loop_Mode::Loop, Key_Loop_Mode::Ping_Pong}) {
            for (size_t r = 0; r < runs.size(); ++r) {
                for (double tolerance : {0.0, 0.02}) {
                    SCOPED_TRACE(lane.name + ", mode " + std::to_string(int(mode)) + ", run " + std::to_string(r) +
                                 ", tolerance " + std::to_string(tolerance));
                    // A fresh sampler for each combination, so no search state carries over from
                    // an earlier run.
                    Key_Sampler sample(keys, mode);
                    int wrong = 0;
                    for (double t : runs[r]) {
                        const double fast = sample(t, tolerance), plain = evaluate_keys(keys, t, mode, tolerance);
                        // wrong is shared by the forward and the backward walk, so at most three
                        // failures are reported per combination.
                        if (!same(fast, plain) && ++wrong <= 3) ADD_FAILURE() << "at " << t << ": " << fast << " vs " << plain;
                    }
                    // Backwards too: a run that falls restarts the search.
                    Key_Sampler back(keys, mode);
                    for (auto it = runs[r].rbegin(); it != runs[r].rend(); ++it)
                        if (!same(back(*it, tolerance), evaluate_keys(keys, *it, mode, tolerance)) && ++wrong <= 3)
                            ADD_FAILURE() << "backwards at " << *it;
                }
            }
        }
    }
}

}  // namespace
