/*
 * Picks the stored value tag for a parameter base kind by comparing the kind's address with each
 * known kind object, so only these exact kind objects get a tag.
 */
#include "fumorant2/serialize/parameter_tag.h"

namespace serialize {

Value_Tag parameter_value_tag(const graph::Value_Kind* base) {
    using namespace graph;
    if (base == &kind_bool) return Value_Tag::Bool;
    if (base == &kind_bool2) return Value_Tag::Bool2;
    if (base == &kind_bool3) return Value_Tag::Bool3;
    if (base == &kind_bool4) return Value_Tag::Bool4;
    if (base == &kind_f64) return Value_Tag::Float;
    if (base == &kind_f64x2) return Value_Tag::Float2;
    if (base == &kind_f64x3) return Value_Tag::Float3;
    if (base == &kind_f64x4) return Value_Tag::Float4;
    if (base == &kind_string || base == &kind_parameter_enum) return Value_Tag::String;
    // Any other base kind gives None, which the writer treats as fatal.
    return Value_Tag::None;
}

}  // namespace serialize
