/*
 * Fills rows of the gradient array texture with colours, each taken either from a linked gradient
 * node or from a constant, linearised. The smoke and fire rows also upload a row of running sums
 * at `running_sums_row_offset` and set or clear their flag in the gradient uniforms. Gradient
 * samples are cached on the node and resampled only when the hash of its colour space and keys
 * changes.
 */
#include "fumorant2/setup/gradient_textures.h"

#include <span>

#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/setup/chain_uploads.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/setup/shading_values.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

void refresh_gradient_cache(graph::Node_Color_Gradient& node) {
    const auto& gradient = node.color_gradient;
    // The key covers the colour space and the raw bytes of every key, so a change to either forces
    // a resample.
    uint64_t key = fnv1_bytes(fnv1_offset_basis, std::as_bytes(std::span(&gradient.color_space, 1)));
    key = fnv1_bytes(key, std::as_bytes(std::span(gradient.keys)));
    if (key == node.cached_hash) return;
    color_gradient::fill_samples(gradient, node.cached_colors);
    node.cached_hash = key;
}

Gradient_Row gradient_row_from(graph::Node* source, const std::array<double, 4>& constant) {
    Gradient_Row row;
    if (source && nodes::is_color_gradient_node(source)) {
        auto* gradient = graph::node_as<graph::Node_Color_Gradient>(source);
        refresh_gradient_cache(*gradient);
        // The cached samples are current here, since the refresh just ran.
        for (size_t i = 0; i < gradient_samples; ++i) row[i] = linearised(gradient->cached_colors[i]);
    } else {
        row.fill(linearised(constant));
    }
    return row;
}

// Each entry is the per-channel sum of the entries up to and including it; for example, 0.1, 0.2,
// 0.3 become 0.1, 0.3, 0.6.
Gradient_Row running_sums(const Gradient_Row& row) {
    Gradient_Row sums;
    std::array<float, 4> sum{};
    for (size_t i = 0; i < gradient_samples; ++i) {
        for (size_t c = 0; c < 4; ++c) sum[c] += row[i][c];
        sums[i] = sum;
    }
    return sums;
}

namespace {

graph::Node* linked_source(graph::Node* node, std::string_view label) {
    return nodes::first_linked_node(graph::find_input_pin_by_label(node, label));
}

void upload_row(fs::Context& sim, uint32_t row, const Gradient_Row& samples) {
    // Each row is `gradient_samples` texels wide and one high.
    upload_and_hash(sim, fs::Texture_Name::Gradient_Array_Texture, row, {uint32_t(gradient_samples), 1, 0},
                    std::as_bytes(std::span(samples)));
}

// A colour with its running sums; the flag says whether the rows hold it.
void setup_color_rows(fs::Context& sim, graph::Node* source, const std::array<double, 4>& constant, uint32_t row,
                      fs::Uniforms_Gradients_Flags flag) {
    uint32_t& flags = sim.sim_ctx.uniforms_gradients.gradient_flags;
    // With nothing linked, the flag is cleared and nothing is uploaded. A linked source that is
    // not a gradient sets the flag and uploads the constant.
    if (!source) {
        flags &= ~uint32_t(flag);
        return;
    }
    flags |= uint32_t(flag);
    const Gradient_Row samples = gradient_row_from(source, constant);
    upload_row(sim, row, samples);
    upload_row(sim, row + running_sums_row_offset, running_sums(samples));
}

}  // namespace

void setup_gradient_textures(fs::Context& sim, nodes::Node_Scene* scene, nodes::Node_Shading* shading) {
    // The ramp row is uploaded only when something is linked, and it has no flag or running sums.
    if (graph::Node* ramp = linked_source(scene, "Color ramp"))
        upload_row(sim, color_ramp_gradient_row, gradient_row_from(ramp, shading->flames_Ramp_color.rgba));
    setup_color_rows(sim, linked_source(shading, "Smoke color"), shading->color_single_smoke.rgba, smoke_gradient_row,
                     fs::Uniforms_Gradients_Flags::SMOKE);
    setup_color_rows(sim, linked_source(shading, "Fire color"), shading->flames_Ramp_color.rgba, fire_gradient_row,
                     fs::Uniforms_Gradients_Flags::FIRE);
}

}  // namespace fumorant2
