#pragma once
// A curve sampled at many positions in a row, as a drawing samples it across its width.
//
//   curve::Key_Sampler sample(keys, curve::Key_Loop_Mode::None);
//   for (double t = 0; t < 10; t += 0.01) v = sample(t, 0.01);

#include <cstddef>

#include "curve/curve.h"

namespace curve {

// evaluate_keys at a run of positions, as a drawing samples a curve across its width: each
// search for the segment starts from the previous position's, so a run of rising positions
// costs the same whatever the number of keys. The keys must stay unchanged while in use.
class Key_Sampler {
public:
    Key_Sampler(const Key_Array& keys, Key_Loop_Mode loop_mode) : keys_(keys), loop_mode_(loop_mode) {}
    double operator()(double position, double tolerance);

private:
    const Key_Array& keys_;
    Key_Loop_Mode loop_mode_;
    size_t next_ = 1;  // the key that ends the last position's segment
};

}  // namespace curve
