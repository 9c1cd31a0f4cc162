// Project containers from hostile bytes: the head checks, every section, record and
// reference the container offers, the graph the container holds, loaded with every node
// type registered, and then the whole project with its settings, camera and thumbnail;
// before all that, the thumbnail preview's own three reads of the raw file.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/thumbnail_preview.h"
#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/key_record.h"
#include "fumorant2/serialize/reader.h"
#include "graph/graph.h"
#include "support/fuzz_env.h"
#include "support/node_registry.h"

namespace {

using namespace serialize;

// Folds what was read into a value the optimiser cannot drop. A reference is touched at
// both ends, which proves it in bounds, and not summed whole: records may share one large
// reference, and reading it once per record would make this loop, not the readers, the
// slow part of such an input.
struct Sink {
    uint64_t sum = 0;
    void take(std::span<const uint8_t> bytes) {
        sum += bytes.size();
        if (!bytes.empty()) sum += bytes.front() + bytes.back();
    }
    void take(std::string_view text) { take(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())); }
};

void read_metadata(const Reader& r, Array<Metadata_Entry> array, Sink& sink) {
    const auto entries = read_array(r, array);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Metadata_Entry entry = entries[i];
        sink.take(read_string(r, entry.key));
        Array<uint8_t> reference;
        std::memcpy(&reference, entry.value.payload.data(), sizeof reference);
        if (entry.value.tag == Value_Tag::String) sink.take(read_string(r, {reference.offset, reference.length}));
        if (entry.value.tag == Value_Tag::Bytes) sink.take(read_bytes(r, reference));
    }
}

void read_keys(const Reader& r, Array<Key> array, Sink& sink) {
    const auto keys = read_array(r, array);
    for (size_t i = 0; i < keys.size(); ++i) sink.sum += uint64_t(convert_key(keys[i]).handle_type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The home screen's thumbnail reader meets the file before any container check.
    fumorant2::Thumbnail_Preview_Request preview;
    preview.vfsys_ctx = &fuzz::env().fs;
    preview.path = fuzz::input_path({data, size});
    preview.busy.store(true);
    fumorant2::thumbnail_preview_read_from_file(&preview, 0);

    Reader r;
    if (reader_init_from_bytes(r, {data, size}) != Reader_Error::None) return 0;
    Sink sink;

    const auto nodes = section_records<Node>(r);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node node = nodes[i];
        sink.take(read_string(r, node.type));
        for (const Array<Parameter_Index> list : {node.parameters, node.favorites}) {
            const auto indices = read_array(r, list);
            for (size_t j = 0; j < indices.size(); ++j) sink.sum += indices[j];
        }
        const auto bounds = read_array(r, node.bounds_overrides);
        for (size_t j = 0; j < bounds.size(); ++j) sink.sum += bounds[j].parameter;
        read_metadata(r, node.metadata, sink);
    }
    const auto parameters = section_records<Parameter>(r);
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter parameter = parameters[i];
        sink.take(read_string(r, parameter.name));
        read_metadata(r, parameter.metadata, sink);
    }
    const auto automations = section_records<Automation>(r);
    for (size_t i = 0; i < automations.size(); ++i) {
        const Automation automation = automations[i];
        for (const Lane& lane : automation.lanes) read_keys(r, lane.keys, sink);
        read_metadata(r, automation.metadata, sink);
    }
    const auto keys = section_records<Key>(r);
    for (size_t i = 0; i < keys.size(); ++i) sink.sum += uint64_t(convert_key(keys[i]).tangents[1].mode);
    const auto links = section_records<Link>(r);
    for (size_t i = 0; i < links.size(); ++i) {
        const Link link = links[i];
        sink.take(read_string(r, link.from_name));
        sink.take(read_string(r, link.to_name));
        read_metadata(r, link.metadata, sink);
    }
    const auto groups = section_records<Group>(r);
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group group = groups[i];
        sink.take(read_string(r, group.comment));
        read_metadata(r, group.metadata, sink);
    }
    const auto assets = section_records<Asset>(r);
    for (size_t i = 0; i < assets.size(); ++i) {
        const Asset asset = assets[i];
        sink.take(read_string(r, asset.name));
        sink.take(read_bytes(r, asset.data));
    }
    read_metadata(r, r.header.project_metadata, sink);
    sink.take(read_string(r, r.header.tags));
    sink.take(read_bytes(r, r.header.notes));

    std::string unknown_types;
    const Graph_Read read = reader_to_graph_context(r, fuzz::node_registry(), {0, 0}, &unknown_types);
    if (read.ctx != nullptr) {
        sink.sum += read.ctx->nodes.size() + unknown_types.size();
        graph::delete_context(read.ctx, true);
    }

    static const fumorant2::General_Settings general;
    const fumorant2::Project_Services services{&fuzz::env().fs, &fuzz::node_registry(), &general, {}};
    const fumorant2::Project_Load load = fumorant2::load_project_internal(services, r, nullptr);
    if (load.project != nullptr) {
        sink.sum += load.project->tags.size() + load.project->undo.entries.size();
        fumorant2::delete_project(load.project);
    }

    volatile uint64_t kept = sink.sum;
    (void)kept;
    return 0;
}
