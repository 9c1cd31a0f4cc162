/*
 * Draws the inspector rows for Shading, Export: VDB, the noise shape and noise force nodes,
 * Volume's four modulations, and Force: Vector Field. Each row function is a `Node_Tag_Row`
 * callback, registered in `rows` by node type and tag and exposed through `gpu_tag_rows()`.
 * Histogram rows pass a voxel channel and a remap range to `ui_histogram` through the `Main_Ui`
 * stored in the host. Noise previews hand ten parameters, the simulator context and a wrapped UI
 * time to `shader_view_widget`. The vector field rows load an FGA file through `path_field` and
 * then show the loaded file's statistics.
 */
#include "fumorant2/ui/param_tag_gpu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/vector_field_file.h"
#include "fumorant2/ui/color_ramp.h"
#include "fumorant2/ui/histogram.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/param_rows.h"
#include "tessel/control_text.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;
using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

// Size shared by every noise preview in this file.
constexpr Unit PREVIEW_WIDTH = Unit::px(256), PREVIEW_HEIGHT = Unit::px(64);

Main_Ui* main_ui(Parameters_Host* host) { return static_cast<Main_Ui*>(host->user_data); }
// Null when the host carries no `Main_Ui`; the preview widgets receive the null as is.
fs::Context* simulator_of(Parameters_Host* host) {
    const Main_Ui* ui = main_ui(host);
    return ui != nullptr ? ui->simulator : nullptr;
}

// The previews animate on the UI clock, kept small so that f32 keeps its steps fine.
double preview_time(const tessel::Context* ctx) { return std::fmod(ctx->current_time, 1000.0); }

// Min and max as the bounds pair `ui_histogram` takes.
std::array<double, 2> range(const graph::Min_Max_Float& r) { return {r.min, r.max}; }

// The channel index selects the voxel quantity: 0 is smoke or density, 1 temperature, 2 fuel and 3
// flames, as the callers below use it.
void histogram_row(tessel::Context* ctx, Parameters_Host* host, std::string_view label, int32_t channel,
                   std::array<double, 2> bounds) {
    param_row_label(ctx, label);
    ui_histogram(ctx, main_ui(host), channel, bounds);
}

// Unchecked casts; they rely on the table registering these rows only under the matching node
// type.
const nodes::Node_Shading& shading(const graph::Node* node) { return *static_cast<const nodes::Node_Shading*>(node); }
const nodes::Node_Export_VDB& vdb(const graph::Node* node) { return *static_cast<const nodes::Node_Export_VDB*>(node); }

void shading_smoke_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Smoke Histogram", 0, range(shading(node).smoke_remap_range));
}
void shading_smoke_temperature_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Temperature Histogram", 1,
                  range(shading(node).smoke_remap_range_temp));
}
void shading_flames_temperature_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Temperature Histogram", 1,
                  range(shading(node).flames_remap_range));
}
// Every fuel value counts as in range: the Shading node has no fuel remap.
void shading_fuel_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node*) {
    // An upper bound of the largest double, paired with 0.
    histogram_row(ctx, host, "Fuel Histogram", 2, {0, std::numeric_limits<double>::max()});
}

// Drops alpha, since the ramp widget takes RGB.
Rgb rgb(const std::array<double, 4>& rgba) { return {rgba[0], rgba[1], rgba[2]}; }

void shading_smoke_ramp(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    const nodes::Node_Shading& s = shading(node);
    param_row_label(ctx, "Smoke ramp preview");
    // Goes from the dense smoke colour to the thin smoke colour, bent per channel by the three
    // ramp values. Its id differs from the flames ramp so the two widgets keep separate state.
    color_ramp_widget(ctx, "color_ramp2", rgb(s.color_dense_smoke.rgba), rgb(s.color_thin_smoke.rgba),
                      {s.smoke_R_ramp, s.smoke_G_ramp, s.smoke_B_ramp});
}
void shading_flames_ramp(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    const nodes::Node_Shading& s = shading(node);
    param_row_label(ctx, "Flames ramp preview");
    // The flames ramp starts from black.
    color_ramp_widget(ctx, "color_ramp", {0, 0, 0}, rgb(s.flames_Ramp_color.rgba),
                      {s.flames_R_ramp, s.flames_G_ramp, s.flames_B_ramp});
}

void vdb_density_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Density Histogram", 0, range(vdb(node).density_range));
}
void vdb_temperature_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Temperature Histogram", 1, range(vdb(node).temperature_range));
}
void vdb_fuel_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Fuel Histogram", 2, range(vdb(node).fuel_range));
}
void vdb_flames_histogram(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    histogram_row(ctx, host, "Flames Histogram", 3, range(vdb(node).flames_range));
}

void shape_noise_preview(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const auto& n = *static_cast<const nodes::Node_Shape_Noise*>(node);
    param_row_label(ctx, "Noise preview");
    // Parameter order is seed, octaves, lacunarity, gain, amplitude, bias, speed, scale, then two
    // fixed values. The volume preview keeps the same order.
    shader_view_widget(ctx, "noise_viewer", PREVIEW_WIDTH, PREVIEW_HEIGHT, fs::Program_Type::Noise_Viewer,
                       simulator_of(host), preview_time(ctx),
                       {noise_preview_seed(n.seed), n.octaves, n.lacunarity, n.gain, n.amplitude, n.bias,
                        n.animation_speed, n.scale, 0, 1});
}

void force_noise_preview(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const auto& n = *static_cast<const nodes::Node_Force_Noise*>(node);
    param_row_label(ctx, "Noise force preview");
    shader_view_widget(ctx, "noise_force_viewer", PREVIEW_WIDTH, PREVIEW_HEIGHT, fs::Program_Type::Noise_Force_Viewer,
                       simulator_of(host), preview_time(ctx),
                       {noise_preview_seed(n.seed), n.octaves, n.lacunarity, n.gain, n.amplitude, n.bias[0], n.bias[1],
                        n.bias[2], n.animation_speed, n.scale});
}

// Instantiated for k = 0..3, one per modulation slot of the Volume node.
template <int64_t k>
void volume_noise_preview(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const auto& volume = *static_cast<const nodes::Node_Volume*>(node);
    volume_noise_preview_row(ctx, simulator_of(host), k, volume.modulations[size_t(k)]);
}

void vector_field_file(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    Main_Ui* ui = main_ui(host);
    auto* field = static_cast<nodes::Node_Force_Vector_Field*>(node);
    param_row_label(ctx, "Filename");
    const tessel::Rect value = tessel::layout_next(ctx);
    // The path field gets at most 448 px of the value cell.
    tessel::queue_rect(ctx, {value.x, value.y, std::min(tessel::resolve_unit(ctx, Unit::px(448)), value.w), value.h});
    static const vfsys::File_Filter filters[] = {{"FGA Files", {"fga"}}};
    const std::string remembered = ui != nullptr && ui->settings != nullptr
                                       ? ui->settings->last_directories[size_t(Last_Directory_Type::Vector_Field)]
                                       : std::string();
    // The field edits a copy, so the node's filename changes only through
    // `load_vector_field_file`.
    std::string path = field->filename;
    // A typed path counts once committed; a file picked in the dialog at once.
    const uint32_t result =
        tessel::path_field(ctx, &path, "Open FGA", filters, remembered.empty() ? "exe://" : remembered);
    // The last directory is updated before loading, so a path that fails to load is still
    // remembered.
    if (!(result & (tessel::Changed | tessel::Submitted))) return;
    if (ui != nullptr) ui->hooks.set_last_directory(ui, Last_Directory_Type::Vector_Field, path);
    nodes::load_vector_field_file(ctx->assetry_ctx, field, path);
}

void read_out(tessel::Context* ctx, std::string_view label, const std::string& text) {
    param_row_label(ctx, label);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(tessel::Color_Id::Text),
                              tessel::Font_Id::Font, 0);
}

void vector_field_stats(tessel::Context* ctx, Parameters_Host*, graph::Node* node) {
    const auto& field = *static_cast<const nodes::Node_Force_Vector_Field*>(node);
    // With no file loaded, only the warning is shown and the statistics are skipped.
    if (field.filename.empty()) {
        tag_prefix_label(ctx, "#warning ", "#warning No valid .FGA file loaded.", tessel::Color_Id::Attention);
        return;
    }
    const auto xyz = [](const std::array<double, 3>& v) { return fmt::format("{:f} x {:f} x {:f}", v[0], v[1], v[2]); };
    read_out(ctx, "Loaded filename", fmt::format("\"{}\"", field.filename));
    read_out(ctx, "Num vectors",
             fmt::format("{} x {} x {}", int64_t(field.num[0]), int64_t(field.num[1]), int64_t(field.num[2])));
    read_out(ctx, "Minimum bounds", xyz(field.min_bounds));
    read_out(ctx, "Maximum bounds", xyz(field.max_bounds));
    read_out(ctx, "Maximum magnitude", fmt::format("{:f}", field.max_magnitude));
}

constexpr graph::Type_Id shading_type = graph::type_id_of<nodes::Node_Shading>;
constexpr graph::Type_Id vdb_type = graph::type_id_of<nodes::Node_Export_VDB>;
constexpr graph::Type_Id volume_type = graph::type_id_of<nodes::Node_Volume>;
constexpr graph::Type_Id vector_field_type = graph::type_id_of<nodes::Node_Force_Vector_Field>;

const Node_Tag_Row rows[] = {
    {shading_type, "#smoke_histogram", shading_smoke_histogram},
    {shading_type, "#temperature_histogram_for_smoke", shading_smoke_temperature_histogram},
    {shading_type, "#temperature_histogram_for_flames", shading_flames_temperature_histogram},
    {shading_type, "#fuel_histogram", shading_fuel_histogram},
    {shading_type, "#color_ramp_output_smoke", shading_smoke_ramp},
    {shading_type, "#color_ramp_output_flames", shading_flames_ramp},
    {vdb_type, "#density_histogram", vdb_density_histogram},
    {vdb_type, "#temperature_histogram", vdb_temperature_histogram},
    {vdb_type, "#fuel_histogram", vdb_fuel_histogram},
    {vdb_type, "#flames_histogram", vdb_flames_histogram},
    {graph::type_id_of<nodes::Node_Shape_Noise>, "#noise_preview", shape_noise_preview},
    {graph::type_id_of<nodes::Node_Force_Noise>, "#noise_force_preview", force_noise_preview},
    {volume_type, "#noise_preview_0", volume_noise_preview<0>},
    {volume_type, "#noise_preview_1", volume_noise_preview<1>},
    {volume_type, "#noise_preview_2", volume_noise_preview<2>},
    {volume_type, "#noise_preview_3", volume_noise_preview<3>},
    {vector_field_type, "#open_file", vector_field_file},
    {vector_field_type, "#vf_stats", vector_field_stats},
};

}  // namespace

// The span views the static `rows` array.
std::span<const Node_Tag_Row> gpu_tag_rows() { return rows; }

double noise_preview_seed(double seed) {
    // Out-of-range seeds wrap like whole numbers instead of overflowing the conversion.
    const double whole = std::isfinite(seed) ? std::fmod(std::trunc(seed), 4294967296.0) : 0.0;
    const auto bits = uint32_t(int64_t(whole));
    // The unsigned multiply wraps mod 2^32, and the shift keeps the top 16 bits, giving 0..65535.
    // Example: seed 1 gives 1622647863 >> 16 = 24759. Seed -1 becomes 4294967295, and the product
    // 2672319433 >> 16 gives 40776.
    return double(uint32_t(bits * 1622647863u) >> 16);
}

Shader_View_Params volume_noise_preview_params(int64_t k, const nodes::Node_Volume_Modulation& m) {
    // Amplitude is fixed at 1 and bias at 0, and the modulation index goes in the ninth slot.
    return {noise_preview_seed(m.noise_seed),
            m.noise_octaves,
            m.noise_lacunarity,
            m.noise_gain,
            1.0,
            0.0,
            m.noise_speed,
            m.noise_size,
            double(k),
            0.0};
}

void volume_noise_preview_row(tessel::Context* ctx, fs::Context* simulator, int64_t k,
                              const nodes::Node_Volume_Modulation& modulation) {
    param_row_label(ctx, "Noise preview");
    // Every modulation's preview uses the same widget id.
    shader_view_widget(ctx, "noise_viewer_0", PREVIEW_WIDTH, PREVIEW_HEIGHT, fs::Program_Type::Noise_Viewer2, simulator,
                       preview_time(ctx), volume_noise_preview_params(k, modulation));
}

}  // namespace fumorant2
