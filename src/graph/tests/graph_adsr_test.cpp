// The ADSR envelope, one fixed step per update.

#include <gtest/gtest.h>

#include "generic_nodes.h"

namespace {

using namespace generic;
using graph::Node_Adsr;
using graph::Node_Adsr_State;

// Runs one update through the node's vtable; each call advances the envelope by one fixed step, so
// the tests count calls rather than time.
void step(Node_Adsr* adsr) { adsr->vtable->update(adsr); }

// With the default settings, attack takes nine updates and the tenth reaches the top and switches
// to Decay; decay then falls to the default sustain of 0.5.
TEST(Adsr, AttackRisesInNinthsThenDecaysToSustain) {
    Generic_Graph g;
    auto* adsr = g.add<Node_Adsr>();
    adsr->active = true;
    for (int k = 0; k < 9; ++k) {
        step(adsr);
        // After call k the value is k/9, so the fifth call (k = 4) leaves 4/9, and no call in this
        // loop reaches 1.
        EXPECT_NEAR(adsr->value, k / 9.0, 1e-12) << k;
        EXPECT_EQ(adsr->state, Node_Adsr_State::Attack);
    }
    step(adsr);
    EXPECT_EQ(adsr->state, Node_Adsr_State::Decay);
    EXPECT_EQ(adsr->value, 1);

    // The first decay update still reads the top, then each lowers the level by 1/24.
    for (int k = 0; adsr->state == Node_Adsr_State::Decay; ++k) {
        step(adsr);
        if (adsr->state == Node_Adsr_State::Decay) {
            // The check runs only while still in Decay: k = 0 reads 1 and k = 12 reads 0.5, and
            // the update that switches to Sustain is skipped here.
            EXPECT_NEAR(adsr->value, 1 - k / 24.0, 1e-12) << k;
        }
    }
    EXPECT_EQ(adsr->state, Node_Adsr_State::Sustain);
    EXPECT_EQ(adsr->value, 0.5);
    // In Sustain the level follows the sustain field on the next update instead of holding the
    // level it arrived with.
    adsr->sustain = 0.7;
    step(adsr);
    EXPECT_EQ(adsr->value, 0.7);
}

// A zero attack reaches 1 and Decay on the first update; a zero release goes straight to None and
// 0 on the first update after active is cleared.
TEST(Adsr, ZeroTimesJumpAtOnce) {
    Generic_Graph g;
    auto* adsr = g.add<Node_Adsr>();
    adsr->attack = 0;
    adsr->release = 0;
    adsr->active = true;
    step(adsr);
    EXPECT_EQ(adsr->state, Node_Adsr_State::Decay);
    EXPECT_EQ(adsr->value, 1);
    adsr->active = false;
    step(adsr);
    EXPECT_EQ(adsr->state, Node_Adsr_State::None);
    EXPECT_EQ(adsr->value, 0);
}

TEST(Adsr, ReleaseFromMidAttackAndRetrigger) {
    Generic_Graph g;
    auto* adsr = g.add<Node_Adsr>();
    adsr->active = true;
    for (int k = 0; k < 5; ++k) step(adsr);  // level 4/9
    adsr->active = false;
    // Clearing active partway through attack enters Release; release_value keeps the level
    // reached, 4/9, and the value starts from there.
    step(adsr);
    EXPECT_EQ(adsr->state, Node_Adsr_State::Release);
    EXPECT_NEAR(adsr->release_value, 4.0 / 9, 1e-12);
    EXPECT_NEAR(adsr->value, 4.0 / 9, 1e-12);
    step(adsr);
    EXPECT_LT(adsr->value, 4.0 / 9);
    // Setting active again during Release restarts Attack from 0, not from the current level.
    adsr->active = true;
    step(adsr);
    EXPECT_EQ(adsr->state, Node_Adsr_State::Attack);
    EXPECT_EQ(adsr->value, 0);
}

// With level 1 and amount 50, the component with base 10 reads 1.1 and the components with base 0
// read 1.
TEST(Adsr, OutputScalesTheLevelAroundTheBase) {
    Generic_Graph g;
    auto* adsr = g.add<Node_Adsr>();
    adsr->base = {10, 0, 0};
    adsr->amount = {50, 50, 50};
    adsr->value = 1;
    const auto s = output(adsr, 123);
    EXPECT_DOUBLE_EQ(s[0], 1.1);
    EXPECT_DOUBLE_EQ(s[1], 1);
    EXPECT_DOUBLE_EQ(s[2], 1);
}

}  // namespace
