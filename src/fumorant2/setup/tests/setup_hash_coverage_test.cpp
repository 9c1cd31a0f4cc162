// Every field of the setup records must move the hash, except the fields tagged
// "no_hash" and the frame parity: the test walks the field tables, changes one leaf at a
// time in a copy of the records and compares. A field added later is covered without
// editing this test.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "fumorant2/setup/setup_hash.h"

namespace fumorant2 {
namespace {

using namespace fumorant_simulator;

template <typename T>
void change(T& value) {
    if constexpr (std::is_same_v<T, bool>)
        value = !value;
    else if constexpr (std::is_enum_v<T>)
        value = T(std::underlying_type_t<T>(value) + 1);
    else if constexpr (std::is_arithmetic_v<T>)
        value = T(value + 1);
    else if constexpr (std::is_same_v<T, std::string>)
        value += 'x';
    else if constexpr (detail::is_vector_v<T>)
        value.emplace_back();
    else if constexpr (detail::is_variant_v<T>)
        value = T(std::in_place_index<1>);
    else
        static_assert(sizeof(T) == 0, "no way to change this leaf");
}

struct Records {
    Simulation_Context sim;
    Shading_Context shading;
    GPU_Particles_Context particles;
};

uint64_t records_hash(Records& r) {
    return setup_records_hash(fnv1_offset_basis, r.sim, r.shading, r.particles, 0.0);
}

struct Leaf_Result {
    std::string path;
    bool moved = false;
};


using Change = std::function<void(Records&)>;
using Leaf = std::function<void(const std::string& path, std::string_view tag, const Change& change)>;

// Calls back for every leaf under the value reached by `access` from the records:
// scalars, texts, lists and unions; records are entered field by field and fixed arrays
// through their first element.
template <typename T, typename Access>
void for_each_leaf(const Access& access, const std::string& path, std::string_view tag, const Leaf& leaf) {
    if constexpr (binser::Named_Record<T>) {
        binser::record_fields<T>.apply(
            [&](const auto&... field) {
                (for_each_leaf<typename std::decay_t<decltype(field)>::Type>(
                     [access, member = field.member](Records& r) -> auto& { return access(r).*member; },
                     path + "." + std::string(field.name), binser::field_tag<T>(field.name), leaf),
                 ...);
            });
    } else if constexpr (detail::is_std_array_v<T>) {
        for_each_leaf<typename T::value_type>([access](Records& r) -> auto& { return access(r)[0]; }, path + "[0]",
                                              tag, leaf);
    } else if constexpr (std::is_pointer_v<T>) {
        // Pointers to records defined elsewhere (imported models) are checked with them.
    } else {
        leaf(path, tag, Change([access](Records& r) { change(access(r)); }));
    }
}

// The leaves that move the hash though tagged "no_hash", or do not though untagged.
std::vector<Leaf_Result> leaves_against_their_tag() {
    Records base;
    const uint64_t base_hash = records_hash(base);
    std::vector<Leaf_Result> results;
    const Leaf leaf = [&](const std::string& path, std::string_view tag, const Change& change_leaf) {
        Records copy = base;
        change_leaf(copy);
        const bool moved = records_hash(copy) != base_hash;
        if (moved == (tag == "no_hash")) results.push_back({path, moved});
    };
    for_each_leaf<Simulation_Context>([](Records& r) -> auto& { return r.sim; }, "sim", "", leaf);
    for_each_leaf<Shading_Context>([](Records& r) -> auto& { return r.shading; }, "shading", "", leaf);
    for_each_leaf<GPU_Particles_Context>([](Records& r) -> auto& { return r.particles; }, "particles", "", leaf);
    return results;
}

TEST(SetupHashCoverage, EveryFieldButTheTaggedOnesAndTheParityMovesTheHash) {
    const std::set<std::string> parity = {"sim.frame_oddness", "sim.uniforms_postprocess.frame_oddness",
                                          "sim.uniforms_raymarch.frame_oddness"};
    std::set<std::string> exceptions;
    for (const Leaf_Result& r : leaves_against_their_tag())
        exceptions.insert(r.path + (r.moved ? " (tagged, but moved)" : ""));
    EXPECT_EQ(exceptions, parity);
}

TEST(SetupHashCoverage, TheTaggedFieldsAreTheOnesThatMustNotCount) {
    std::set<std::string> tagged;
    for (const binser::Field_Info& f : binser::type_info<Simulation_Context>().fields)
        if (f.tag == "no_hash") tagged.insert(std::string(f.name));
    EXPECT_EQ(tagged,
              (std::set<std::string>{"assetry_ctx", "projection_recipe", "assets", "vector_grid_render_handle"}));
}

}  // namespace
}  // namespace fumorant2
