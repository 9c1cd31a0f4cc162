#pragma once
// Curve keys as the 72-byte records of the key section.

#include "curve/curve.h"
#include "fumorant2/serialize/records.h"

namespace serialize {

Key key_record(const curve::Key& key);

// A tangent mode or handle type that its enumeration does not know takes the default.
curve::Key convert_key(const Key& record);

}  // namespace serialize
