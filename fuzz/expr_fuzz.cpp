// Expressions as typed into number fields and the math node, with identifiers the
// caller resolves (every other name is unknown).

#include <string_view>

#include "expr_lang/expr_lang.h"

namespace {

expr_lang::Value resolve(std::string_view identifier, void*) {
    if (identifier == "x") return 0.5;
    if (identifier == "f") return expr_lang::Function::max;
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    expr_lang::evaluate(text);
    expr_lang::evaluate(text, resolve, nullptr);
    return 0;
}
