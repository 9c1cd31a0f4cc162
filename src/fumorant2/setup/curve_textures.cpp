/*
 * Gives every curve of the given nodes a row of the simulator's curve texture and uploads the
 * resampled values there. number_curve_rows must run first: it numbers the rows, grows the texture
 * and reports the nodes whose curves fall past its end. upload_curve_rows then uploads and hashes
 * each curve that has a row.
 */
#include "fumorant2/setup/curve_textures.h"

#include <fmt/format.h>

#include <cstdint>

#include "fumorant2/setup/chain_uploads.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/curve_data.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

constexpr auto curves = fs::Texture_Name::Curve_Array_Texture;

// The rows the texture has: its layers.
uint32_t curve_rows(const fs::Context& sim) { return fs::chain(sim, curves).size[1]; }

// Grows the texture to hold `rows`, in whole steps; false when it cannot.
bool hold_rows(fs::Context& sim, int64_t rows) {
    if (rows <= int64_t(curve_rows(sim))) return true;
    // The size rounds up to whole steps of curve_rows_step and keeps the width, so 70 rows ask for
    // 128.
    const uint32_t wanted = uint32_t((rows + curve_rows_step - 1) / curve_rows_step * curve_rows_step);
    return fs::texture_change_size(sim, curves, fs::chain(sim, curves).size[0], wanted, 0) != fs::Size_Change::Failed;
}

}  // namespace

std::vector<nodes::Node_Problem> number_curve_rows(fs::Context& sim, std::span<graph::Node* const> nodes) {
    int64_t row = 0;
    for (graph::Node* node : nodes)
        for (graph::Curve_Data& curve : node->curve_datas) curve.unique_id = row++;
    std::vector<nodes::Node_Problem> problems;
    // Without the simulator's textures nothing is uploaded, and nothing read.
    if (!chain_allocated(sim, curves) || hold_rows(sim, row)) return problems;
    const uint32_t rows = curve_rows(sim);
    // Here the texture could not grow. A node's last curve has its highest row, so checking only
    // that curve finds every node with a curve past the end.
    for (graph::Node* node : nodes)
        if (!node->curve_datas.empty() && node->curve_datas.back().unique_id >= int64_t(rows))
            problems.push_back({node, fmt::format("The curves of \"{}\" do not fit in the GPU's curve texture of {} "
                                                  "rows: they read another curve",
                                                  node->label, rows)});
    return problems;
}

void upload_curve_rows(fs::Context& sim, std::span<graph::Node* const> nodes) {
    // Without textures every curve counts as in range, so all of them are still resampled and
    // hashed while upload_and_hash skips the write.
    const int64_t rows = chain_allocated(sim, curves) ? int64_t(curve_rows(sim)) : INT64_MAX;
    for (graph::Node* node : nodes) {
        for (graph::Curve_Data& curve : node->curve_datas) {
            graph::refresh_curve_data_values(curve);
            if (curve.unique_id >= rows) continue;  // past the texture's last row, which it reads
            upload_and_hash(sim, curves, uint32_t(curve.unique_id), {256, 1, 0},
                            std::as_bytes(std::span(curve.values)));
        }
    }
}

}  // namespace fumorant2
