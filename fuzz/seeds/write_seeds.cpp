// Writes the seed files that only our own writers make (Alembic, EXR, LRX, the tagged
// binary format of curves and gradients, graph containers) into the corpus folders under the folder
// given. fuzz/make_seeds runs it; the peers' seeds come from fuzz/make_seeds.py.
//
//   fuzz_seed_writer fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assetry/abc/particles.h"
#include "assetry/abc/writer.h"
#include "assetry/exr.h"
#include "assetry/image.h"
#include "assetry/lrx.h"
#include "binser/binser.h"
#include "color_gradient/serialize.h"
#include "curve/serialize.h"
#include "fumorant2/serialize/graph_writer.h"
#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/node_combine.h"
#include "graph/node_oscillator.h"
#include "graph/parameter.h"
#include "support/fuzz_env.h"
#include "tessel/graph/graph/clipboard.h"
#include "support/node_registry.h"
#include "variation_exporter/variation_exporter.h"

namespace {

// Root folder for all seed output, set from the single command-line argument in main before any
// writer runs; save and system_path build every file path under it.
std::filesystem::path corpus;

// Writes the bytes to corpus/target/name, creating the target folder first and replacing any file
// already there; the result is the stream's state after the write, so a failed open or a failed
// write returns false.
bool save(const std::string& target, const std::string& name, std::span<const uint8_t> bytes) {
    std::filesystem::create_directories(corpus / target);
    std::ofstream out(corpus / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Gives the full path for writers that open the file themselves, and creates the target folder so
// that their later open can succeed; nothing is written here.
std::string system_path(const std::string& target, const std::string& name) {
    std::filesystem::create_directories(corpus / target);
    return (corpus / target / name).string();
}

// ---- Alembic ---------------------------------------------------------------------------

bool write_particles() {
    // One particle system named "smoke" that carries colours; each frame written below names the
    // same system.
    alembic::Particles_System system{.name = "smoke", .properties = {alembic::Particles_Property::COLORS}};
    alembic::Particles_Writer writer;
    // A failure here or in any frame ends the loop through ok, but the writer is still closed
    // afterwards.
    bool ok = alembic::particles_open_writer(&writer, &fuzz::env().fs, system_path("abc", "particles.abc"), 24, 2,
                                             std::span(&system, 1));
    // Two frames of three particles each: the ids 0 to 2 stay the same across frames, while y
    // takes the frame number, so in frame 1 every particle sits one unit higher than in frame 0.
    for (uint32_t frame = 0; ok && frame < 2; ++frame) {
        alembic::Particles_Sample sample;
        sample.properties = system.properties;
        // The sample is sized to three particles before its arrays are filled, and it is destroyed
        // in each frame after writing.
        alembic::particles_resize_sample(&sample, 3);
        for (size_t i = 0; i < 3; ++i) {
            sample.ids[i] = i;
            sample.positions[i] = {float(i), float(frame), 0};
            sample.colors[i] = {1, 0.5f, 0};
        }
        ok = alembic::particles_write_frame(&writer, "smoke", sample, frame);
        alembic::particles_destroy_sample(&sample);
    }
    alembic::particles_close_writer(&writer);
    return ok;
}

// Copies the raw object representation of the listed values, so the Alembic arrays get
// native-order floats and ints; twelve floats become 48 bytes.
template <typename T>
std::vector<uint8_t> as_bytes(std::initializer_list<T> values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// One quad as a polygon mesh, the schema the scene import reads.
bool write_mesh() {
    std::vector<uint8_t> file;
    // Each write lands at its own offset, and the vector grows when a write reaches past the end,
    // so writes may arrive in any order; any gap left by the resize is zero-filled.
    alembic::Write_Target target{&file, [](void* user, std::span<const uint8_t> bytes, uint64_t offset) {
                                     auto* f = static_cast<std::vector<uint8_t>*>(user);
                                     if (f->size() < offset + bytes.size()) f->resize(offset + bytes.size());
                                     std::copy(bytes.begin(), bytes.end(), f->begin() + offset);
                                     return true;
                                 }};
    alembic::Writer w;
    if (!alembic::writer_init(&w, target, 24, 1)) return false;
    using alembic::Plain_Old_Data_Type;
    // Four corners of a unit square in the z = 0 plane, three floats each; the counts describe one
    // face of 4 vertices, and the indices visit the corners in order.
    const std::vector<uint8_t> positions = as_bytes<float>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    const std::vector<uint8_t> counts = as_bytes<int32_t>({4});
    const std::vector<uint8_t> indices = as_bytes<int32_t>({0, 1, 2, 3});
    // Adds an array property with a single sample of the given element type and extent: 3 for
    // positions, 1 for counts and indices.
    auto array = [&](std::string_view name, Plain_Old_Data_Type pod, uint8_t extent, const std::vector<uint8_t>& sample) {
        std::span<const uint8_t> samples[] = {sample};
        return alembic::writer_add_prop(&w, {.name = name, .type = alembic::Property_Type::Array,
                                             .data_type = {pod, extent}, .samples = samples});
    };
    const alembic::Writer_Metadata_Entry schema[] = {{"schema", "AbcGeom_PolyMesh_v1"}};
    // An unnamed top object whose child is the mesh "quad"; the mesh's ".geom" compound holds the
    // three arrays.
    alembic::Writer_Object* top = alembic::writer_add_obj(&w, "", {});
    alembic::Writer_Object* mesh = alembic::writer_add_obj(&w, "quad", schema);
    alembic::Writer_Property* geom = alembic::writer_add_prop(&w, {.name = ".geom"});
    alembic::writer_prop_add_prop(geom, array("P", Plain_Old_Data_Type::Float32, 3, positions));
    alembic::writer_prop_add_prop(geom, array(".faceCounts", Plain_Old_Data_Type::Int32, 1, counts));
    alembic::writer_prop_add_prop(geom, array(".faceIndices", Plain_Old_Data_Type::Int32, 1, indices));
    alembic::writer_obj_add_prop(mesh, geom);
    alembic::writer_obj_add_child(top, mesh);
    uint64_t top_group = 0;
    // Writing the top object's headers yields the group index that writer_set_top_object then
    // records; the writer is destroyed either way, and the bytes are saved only if both steps
    // succeeded.
    bool ok = alembic::write_object_headers(&w, top, &top_group) && alembic::writer_set_top_object(&w, top_group);
    alembic::writer_destroy(&w);
    return ok && save("abc", "mesh.abc", file);
}

// ---- Images ----------------------------------------------------------------------------

// A 3 x 2 image of one layer, or of two for the multi-part EXR.
assetry::Image* small_image(assetry::Image_Format format, int layers) {
    // Each layer is 3 x 2 pixels of the given format, with byte b set to b * 37 + i, truncated to
    // 8 bits, so byte 7 is 259, which becomes 3 in layer 0 and 4 in layer 1; a layer that is not
    // created leaves layer null and is skipped.
    assetry::Image* image = assetry::image_new("seed");
    for (int i = 0; i < layers; ++i) {
        assetry::Image_Layer* layer = nullptr;
        assetry::image_add_layer(image, i == 0 ? "main" : "second", format, 3, 2, {}, assetry::Pixel_Mode::COPY, &layer);
        for (size_t b = 0; layer != nullptr && b < layer->pixels.size(); ++b) layer->pixels[b] = uint8_t(b * 37 + i);
    }
    return image;
}

using Write_Proc = bool (*)(assetry::Context*, vfsys::Stream, void*, uint64_t);

// Opens the file under the target folder, lets the given writer encode the image, and frees the
// image on every path; success needs both the write and the close to succeed.
bool write_image(Write_Proc write, assetry::Image* image, uint64_t flags, const std::string& target,
                 const std::string& name) {
    fuzz::Env& e = fuzz::env();
    using F = vfsys::Stream_Flag;
    vfsys::Stream s = vfsys::stream_open_file(&e.fs, system_path(target, name), {F::WRITE, F::CREATE});
    bool ok = s != nullptr && write(&e.assets, s, image, flags);
    ok = vfsys::stream_close(s) && ok;
    assetry::image_free(image);
    return ok;
}

// ---- The tagged binary format ----------------------------------------------------------

bool write_curve() {
    curve::Key_Array keys;
    // The keys come from a preset, and the same written bytes seed both the curve target and the
    // general binser target.
    curve::apply_preset(keys, curve::Curve_Preset::Ramp_up_down_smooth);
    binser::Writer w = binser::make_writer();
    curve::write_curve_keys(w, keys);
    curve::delete_keys_array(keys);
    return save("curve", "ramp_up_down_smooth.bin", w.data) && save("binser", "curve.bin", w.data);
}

bool write_gradient() {
    // An OKLab gradient with two stops; its bytes seed both the gradient target and the general
    // binser target.
    color_gradient::Color_Gradient gradient{color_gradient::Color_Space::OKLab,
                                            {{{1, 0, 0, 1}, 0}, {{0, 0.5, 1, 0.5}, 0.75}}};
    binser::Writer w = binser::make_writer();
    color_gradient::save_color_gradient(w, gradient);
    return save("gradient", "oklab.bin", w.data) && save("binser", "gradient.bin", w.data);
}

// The blob a project save writes for a configured variation exporter.
bool write_variation_config() {
    // A filled-in config and a default one are each dumped to their own seed file; the step fails
    // if either save fails.
    variation_exporter::Config config;
    config.total_variations = 5;
    config.save_project_copies = true;
    config.randomize_first = false;
    config.project_copy_directory = "$(projectdir)/copies";
    config.project_copy_filename = "$(project)_$(variation##)";
    config.excluded_nodes = {9, 3};
    return save("variation_config", "configured.bin", variation_exporter::dump_config_to_bytes(config)) &&
           save("variation_config", "defaults.bin", variation_exporter::dump_config_to_bytes({}));
}

// ---- Graph containers --------------------------------------------------------------------

// A modulator driving a pin, an automation with keys, randomization and modulation
// ranges, favourites, label and bounds overrides, node curves, a group and a note: every
// kind of record and blob the graph reader takes.
bool write_graph() {
    graph::Registry& registry = fuzz::node_registry();
    graph::Context* ctx = graph::new_context(&registry);
    // Creates a node of the named type and adds it without selecting it; the lookup result is
    // dereferenced directly, so every name used here must be registered.
    auto add = [&](std::string_view type) {
        graph::Node* node = graph::new_node(&registry, *graph::find_node_type_by_name(registry, type));
        graph::add_node_without_selecting(ctx, node);
        return node;
    };
    graph::Node* oscillator = add("Node_Oscillator");
    graph::Node* combine = add("Node_Combine");
    add("Node_Volume")->label = "volume";
    // Parameter indices are looked up by name, and at() throws if the node type has no parameter
    // of that name.
    const int64_t mix = combine->info->parameter_name_map.at("mix");
    const int64_t frequency = oscillator->info->parameter_name_map.at("frequency");
    // The oscillator's first output is linked to a new pin for the combine node's mix parameter,
    // which is the modulator link the graph container must hold.
    graph::link_pin_if_valid(oscillator->outputs[0], graph::add_parameter_pin(combine, mix));
    graph::add_parameter_automation(oscillator, frequency);
    // Two keys go into lane 1 of the frequency automation made just above; that automation must
    // exist for at() to succeed.
    curve::add_key_to_array(oscillator->parameter_automation.at(frequency).lanes[1].keys, 0, 0.5, false);
    curve::add_key_to_array(oscillator->parameter_automation.at(frequency).lanes[1].keys, 1, 0.25, false);
    graph::add_parameter_randomization(oscillator, oscillator->info->parameter_name_map.at("phase"));
    graph::set_component_modulation_bounds(oscillator, frequency, 2, {0.25, 0.5});
    oscillator->parameter_favorites[0] = true;
    oscillator->parameter_label_overrides[1] = "renamed";
    oscillator->parameter_bounds_overrides[frequency] = {0, 20};
    ctx->groups.push_back(new graph::Group{"sources", {-10, 20}, {400, 200}, 2});
    ctx->notes.push_back(new graph::Note{"note", {30, 40}, {200, 200}});
    bool ok = true;
    // The graph is saved twice, with and without the string cache, to two seed files; since save
    // is the left operand, each save still runs after an earlier failure, and ok stays false once
    // any step fails.
    for (const bool skip_string_cache : {false, true}) {
        const serialize::Bytes bytes = serialize::graph_context_to_bytes(ctx, skip_string_cache);
        ok = !bytes.empty() && save("project_container", skip_string_cache ? "graph_no_string_cache" : "graph", bytes.span()) && ok;
    }
    // What the graph editor puts on the clipboard when the two linked nodes, the group and
    // the note are copied.
    const serialize::Bytes copied = tessel_graph_graph::copied_items_payload(
        registry, std::span(ctx->nodes).first(2), std::vector<const graph::Group*>(ctx->groups.begin(), ctx->groups.end()),
        std::vector<const graph::Note*>(ctx->notes.begin(), ctx->notes.end()));
    // This payload holds the first two nodes, the linked oscillator and combine, together with the
    // group and the note, and it seeds the graph_paste target.
    ok = !copied.empty() && save("graph_paste", "copied_items", copied.span()) && ok;
    // The context is deleted only after both container saves and the clipboard payload have been
    // built, because each of them reads from it.
    graph::delete_context(ctx, true);
    return ok;
}

}  // namespace

// A wrong argument count exits with 2. Otherwise every step's writer runs while the steps array is
// initialised, in listed order, so every seed is attempted before any failure is reported.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer CORPUS_FOLDER\n");
        return 2;
    }
    corpus = argv[1];
    using assetry::Image_Format;
    struct Step {
        const char* what;
        bool ok;
    } steps[] = {
        {"abc particles", write_particles()},
        {"abc mesh", write_mesh()},
        {"exr half", write_image(assetry::image_write_exr, small_image(Image_Format::RGBA_F16, 1), 0, "exr", "rgba_half.exr")},
        {"exr multi-part", write_image(assetry::image_write_exr, small_image(Image_Format::R_F32, 2),
                                       assetry::EXR_WRITE_MULTI_PART, "exr", "two_parts.exr")},
        {"lrx", write_image(assetry::image_write_lrx, small_image(Image_Format::RGB_UNORM8, 2), 0, "lrx", "two_layers.lrx")},
        {"image lrx", write_image(assetry::image_write_lrx, small_image(Image_Format::R_F16, 1), 0, "image", "one_layer.lrx")},
        {"image exr", write_image(assetry::image_write_exr, small_image(Image_Format::RGB_F32, 1), 0, "image", "rgb.exr")},
        {"curve", write_curve()},
        {"gradient", write_gradient()},
        {"graph", write_graph()},
        {"variation config", write_variation_config()},
    };
    // Each failed step is named on stderr; the exit status is 1 if any step failed and 0 if none
    // did.
    int failed = 0;
    for (const Step& step : steps) {
        if (!step.ok) std::fprintf(stderr, "could not write the %s seed\n", step.what);
        failed += !step.ok;
    }
    return failed == 0 ? 0 : 1;
}
