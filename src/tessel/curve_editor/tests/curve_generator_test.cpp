/*
 * Tests the curve generator that turns Curve_Generator_Settings into keys through
 * tessel_curve_editor::recalculate. The first test runs a Python copy of the generator with the
 * same settings and demands identical positions and values, key for key. The others check waveform
 * shapes, attenuation and offset, position clamping with duplicate removal, seed determinism and
 * the lower bound on resolution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "tessel/curve_editor/curve_generator.h"
#include "testsupport/command.h"

namespace {

using tessel_curve_editor::Curve_Generator_Settings;
using tessel_curve_editor::Waveform;

// Runs recalculate once into its own array, so each test reads the keys of a fresh result.
struct Generated {
    curve::Key_Array keys;
    explicit Generated(const Curve_Generator_Settings& s) { tessel_curve_editor::recalculate(s, keys); }
};

// An independent re-implementation of the generator: its permuted congruential steps and
// the float rule, in Python.
constexpr const char* PYTHON_GENERATOR = R"(
import math, sys
M = 2**64
s = dict(a.split("=") for a in sys.argv[1:])
f = lambda k: float(s[k])
seed = int(f("seed") * 1000)
inc, state = (2 * seed + 1) % M, 0
def step():
    global state
    old = state
    state = (old * 6364136223846793005 + (inc | 1)) % M
    x = ((((old >> 59) + 5) ^ old) * 12605985483714917081) % M
    r = old >> 59
    return ((x >> r) | (x << (64 - r))) % M if r else x
def uniform(lo, hi, below):
    v = lo + (hi - lo) * ((step() & (2**53 - 1)) * 2.0**-53)
    return below if v >= hi else v
step(); state = (state + seed) % M; step()
def wave(kind, phase, freq, t):
    u = (phase / 100 + t) * freq
    fr = u - math.floor(u)
    return [0.0, math.sin(2 * math.pi * fr), 1 - 2 * fr, -1.0 if fr < 0.5 else 1.0][kind]
n = max(int(math.floor(f("resolution") + 0.5)), 2)
seen, out = [], []
for i in range(n):
    t = i / (n - 1)
    if f("drop") > uniform(0, 100, 99.99999999999997): continue
    w1 = wave(int(f("w1")), f("p1"), f("f1"), t)
    w2 = wave(int(f("w2")), f("p2"), f("f2"), t)
    rx = uniform(-1, 1, 0.9999999999999998)
    ry = uniform(-1, 1, 0.9999999999999998)
    p = min(max(rx * f("jx") / 100 + t, 0.0), 1.0)
    if p in seen: continue
    seen.append(p)
    total = ry * f("jy") / 100 + w1 * f("g1") / 100 + w2 * f("g2") / 100 + f("offset") / 100
    out.append((p, min(max(0.5 * (1 + (f("att") / 100) * total), 0.0), 1.0)))
for p, v in sorted(out): print(repr(p), repr(v))
)";

TEST(Curve_Generator, MatchesAnIndependentImplementation) {
    Curve_Generator_Settings s;
    s.seed = 42;
    s.resolution = 40;
    s.waveform1 = Waveform::Sine;
    s.frequency_1 = 2;
    s.phase_1 = 10;
    s.gain_1 = 70;
    s.waveform2 = Waveform::Saw;
    s.frequency_2 = 3;
    s.phase_2 = 25;
    s.gain_2 = 50;
    s.jitter_x = 30;
    s.jitter_y = 40;
    s.drop_chance = 25;
    s.offset = 10;
    s.attenuation = 80;
    // Settings reach the script as name=value arguments; waveforms pass as their enum integers,
    // which the script uses as an index into its four shapes (flat, sine, saw, pulse), so the enum
    // order must match that list.
    const std::string args = fmt::format(
        "seed={} resolution={} w1={} p1={} f1={} g1={} w2={} p2={} f2={} g2={} jx={} jy={} drop={} offset={} att={}",
        s.seed, s.resolution, int(s.waveform1), s.phase_1, s.frequency_1, s.gain_1, int(s.waveform2), s.phase_2,
        s.frequency_2, s.gain_2, s.jitter_x, s.jitter_y, s.drop_chance, s.offset, s.attenuation);
    // The script travels inside single quotes, so it must contain none itself; 2>&1 puts Python's
    // errors into the output shown when the status check fails.
    const testsupport::Command_Result peer =
        testsupport::run_command("/usr/bin/python3 -c '" + std::string(PYTHON_GENERATOR) + "' " + args + " 2>&1");
    ASSERT_EQ(peer.status, 0) << peer.output;

    Generated ours(s);
    std::string mine;
    for (const auto& k : ours.keys) mine += fmt::format("{} {}\n", k->position, k->value);
    // Python's repr and {fmt}'s shortest form both give the shortest text that reads back.
    std::istringstream theirs_lines(peer.output), mine_lines(mine);
    std::string a, b;
    size_t count = 0;
    // The comparison is pairwise and the script prints its keys sorted by position, so ours must
    // come out in that same order.
    while (std::getline(theirs_lines, a)) {
        ASSERT_TRUE(std::getline(mine_lines, b)) << "ours has fewer keys than " << count + 1;
        std::istringstream pa(a), pb(b);
        double p1, v1, p2, v2;
        pa >> p1 >> v1;
        pb >> p2 >> v2;
        EXPECT_EQ(p1, p2) << "key " << count;
        EXPECT_EQ(v1, v2) << "key " << count;
        ++count;
    }
    EXPECT_FALSE(std::getline(mine_lines, b)) << "ours has more keys";
    // With a 25% drop on 40 points about 30 survive; the bounds only check that some, but not
    // most, were dropped.
    EXPECT_GT(count, 20u) << "the drop left most points";
    EXPECT_LT(count, 40u) << "the drop took some points";
}

TEST(Curve_Generator, ShapesOfTheWaveforms) {
    Curve_Generator_Settings s;
    s.seed = 7;
    s.resolution = 11;

    // A drop chance of 100 beats every draw, since the uniform draw stays below 100; the generator
    // still yields one key at (0.5, 0).
    s.drop_chance = 100;
    {
        Generated g(s);
        ASSERT_EQ(g.keys.size(), 1u);
        EXPECT_EQ(g.keys[0]->position, 0.5);
        EXPECT_EQ(g.keys[0]->value, 0);
    }
    s.drop_chance = 0;

    s.waveform1 = Waveform::Saw;
    {
        Generated g(s);
        ASSERT_EQ(g.keys.size(), 11u);
        // At t = i/10 the saw is 1 − 2·fr and the value is 0.5·(1 + saw) here: t = 0.9 gives −0.8
        // and so 0.1, t = 0.5 gives 0 and so 0.5.
        EXPECT_DOUBLE_EQ(g.keys[0]->value, 1);
        EXPECT_NEAR(g.keys[5]->value, 0.5, 1e-12);
        EXPECT_NEAR(g.keys[9]->value, 0.1, 1e-12) << "falls towards 0";
        EXPECT_DOUBLE_EQ(g.keys[10]->value, 1) << "t = 1 starts the next period";
    }

    s.waveform1 = Waveform::Pulse;
    s.frequency_1 = 2;
    {
        Generated g(s);
        // Frequency 2 makes fr = 0, .2, .4, .6, .8, 0, ...; the pulse is −1 below 0.5 and 1 from
        // 0.5 on, giving values 0 or 1.
        const double expected[] = {0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0};
        for (size_t i = 0; i < 11; ++i) EXPECT_EQ(g.keys[i]->value, expected[i]) << i;
    }

    s.waveform1 = Waveform::Sine;
    s.frequency_1 = 1;
    Generated sine(s);
    // Negative attenuation flips the value about 0.5, so each key mirrors the plain sine's.
    s.attenuation = -100;
    {
        Generated g(s);
        for (size_t i = 0; i < 11; ++i) EXPECT_NEAR(g.keys[i]->value, 1 - sine.keys[i]->value, 1e-12) << i;
    }

    s.attenuation = 100;
    s.gain_1 = 0;
    // With the first wave silenced, offset 100 alone puts the total at 1 and each value at 0.5·(1
    // + 1) = 1.
    s.offset = 100;
    {
        Generated g(s);
        for (const auto& k : g.keys) EXPECT_EQ(k->value, 1);
    }
}

TEST(Curve_Generator, PositionsAndResolution) {
    Curve_Generator_Settings s;
    s.seed = 5;
    s.resolution = 64;
    // Full x jitter pushes points past both ends; clamping piles them on 0 and 1, and the
    // duplicate check keeps only the first at each.
    s.jitter_x = 100;
    {
        Generated g(s);
        size_t at_0 = 0, at_1 = 0;
        for (const auto& k : g.keys) {
            at_0 += k->position == 0;
            at_1 += k->position == 1;
        }
        EXPECT_EQ(at_0, 1u) << "only the first point clamped to 0 stays";
        EXPECT_EQ(at_1, 1u);
        EXPECT_LT(g.keys.size(), 64u);
    }
    s.jitter_x = 0;

    // Two runs from the same seed must agree value for value.
    Generated same(s), again(s);
    for (size_t i = 0; i < same.keys.size(); ++i) EXPECT_EQ(same.keys[i]->value, again.keys[i]->value);

    // A typed resolution below 2 counts as 2.
    s.resolution = 2;
    Generated two(s);
    // Resolution is rounded with floor(r + 0.5) and then raised to at least 2: 1.0 stays 1 and −5
    // stays −5 before both become 2.
    for (double typed : {1.0, 0.0, -5.0}) {
        s.resolution = typed;
        Generated g(s);
        ASSERT_EQ(g.keys.size(), 2u) << typed;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(g.keys[i]->position, two.keys[i]->position);
            EXPECT_EQ(g.keys[i]->value, two.keys[i]->value);
        }
    }
}

}  // namespace
