#include "fumorant2/setup/curve_textures.h"

#include "fumorant2/setup/chain_uploads.h"
#include "graph/curve_data.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

void number_curve_rows(std::span<graph::Node* const> nodes) {
    int64_t row = 0;
    for (graph::Node* node : nodes)
        for (graph::Curve_Data& curve : node->curve_datas) curve.unique_id = row++;
}

void upload_curve_rows(fs::Context& sim, std::span<graph::Node* const> nodes) {
    for (graph::Node* node : nodes) {
        for (graph::Curve_Data& curve : node->curve_datas) {
            graph::refresh_curve_data_values(curve);
            upload_and_hash(sim, fs::Texture_Name::Curve_Array_Texture, uint32_t(curve.unique_id), {256, 1, 0},
                            std::as_bytes(std::span(curve.values)));
        }
    }
}

}  // namespace fumorant2
