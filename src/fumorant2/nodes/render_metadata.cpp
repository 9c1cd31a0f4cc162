// The Render node's rows and links in node metadata: six entries per row, then every link
// once as four little-endian 64-bit indices {source row, source channel, destination row,
// destination channel}.

#include <algorithm>
#include <bit>
#include <string>
#include <unordered_map>

#include "fumorant2/nodes/render.h"
#include "graph/metadata.h"
#include "runtime/context.h"
#include "runtime/log.h"

namespace nodes {

namespace {

// Link records are written and read as raw structs, so the build is limited to machines whose
// native order matches the stored one.
static_assert(std::endian::native == std::endian::little, "link records are stored little-endian");

// Field order is the stored order; the assert below rules out padding, so each record is exactly
// 32 bytes.
struct Link_Record {
    int64_t src_row = 0;
    int64_t src_channel = 0;
    int64_t dst_row = 0;
    int64_t dst_channel = 0;
};
static_assert(sizeof(Link_Record) == 32);

// The read loop stops after index 1000, so at most 1001 rows are restored.
constexpr int64_t max_row_index = 1000;

// Example: row_key(2, "src.hdr") gives "row.2.src.hdr".
std::string row_key(int64_t n, std::string_view suffix) {
    return "row." + std::to_string(n) + "." + std::string(suffix);
}

// The handler's entries by key; a later entry with a key replaces an earlier one.
using Entry_Index = std::unordered_map<std::string_view, const graph::Metadata_Entry_Value*>;

// The value under the key when it holds a T.
template <typename T>
const T* value_of(const Entry_Index& index, std::string_view key) {
    const auto it = index.find(key);
    // Null when the key is missing or its value holds another type, so a wrongly typed entry reads
    // as absent.
    return it == index.end() ? nullptr : std::get_if<T>(it->second);
}

}  // namespace

void render_write_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    const auto* self = graph::node_as<Node_Render>(node);
    size_t link_count = 0;
    for (int64_t n = 0; n < int64_t(self->rows.size()); ++n) {
        const Node_Render_Row& row = *self->rows[size_t(n)];
        // The read loop takes the presence of "active" as the sign that row n exists.
        graph::add_metadata_entry(handler, row_key(n, "active"), true);
        graph::add_metadata_entry(handler, row_key(n, "src.type"), int64_t(row.src.type));
        graph::add_metadata_entry(handler, row_key(n, "src.hdr"), row.src.hdr);
        graph::add_metadata_entry(handler, row_key(n, "dst.name"), row.dst.name);
        graph::add_metadata_entry(handler, row_key(n, "dst.channel_count"), row.dst.channel_count);
        graph::add_metadata_entry(handler, row_key(n, "src.background_color"), row.src.background_color);
        // Only source channels are counted: every link has one source end, so each link is counted
        // once.
        for (const Node_Render_Channel& channel : row.src.channels) link_count += channel.links.size();
    }

    // The entry only views the records, so they live in the frame's memory until written.
    const std::span<Link_Record> records = runtime::temp_allocator().alloc_array<Link_Record>(link_count);
    size_t written = 0;
    for (int64_t n = 0; n < int64_t(self->rows.size()); ++n) {
        for (int64_t c = 0; c < 4; ++c) {
            for (const Node_Render_Channel* dst : self->rows[size_t(n)]->src.channels[size_t(c)].links) {
                const std::optional<Channel_Indices> to = node_render_channel_to_indices(self, dst);
                if (!to) {
                    // A broken invariant costs this link only; the rest of the node still saves.
                    runtime::log_error("Render node \"{}\": row {} channel {} links to a channel outside the node; "
                                       "the link is not saved",
                                       self->label, n, c);
                    continue;
                }
                // Example: a fresh node, Render All then Alpha, yields {0,0,0,0}, {0,1,0,1},
                // {0,2,0,2} and {1,0,0,3}, the last being Alpha R into Render All's A.
                records[written++] = {n, c, to->row, to->channel};
            }
        }
    }
    // Only the records written go out, so a skipped link shortens the slice instead of leaving a
    // zero record.
    graph::add_metadata_entry_for_slice(handler, "channel_links",
                                        std::span<const Link_Record>(records.data(), written));
}

void render_read_metadata(graph::Node* node, graph::Metadata_Handler* handler) {
    auto* self = graph::node_as<Node_Render>(node);
    // Rows are freed from the back; the preview index follows the last remaining row and ends at
    // 0.
    while (!self->rows.empty()) {
        std::unique_ptr<Node_Render_Row> last = std::move(self->rows.back());
        self->rows.pop_back();
        node_render_free_row(std::move(last));
        self->export_preview_idx = self->rows.empty() ? 0 : int64_t(self->rows.size()) - 1;
    }
    // Without entries the node is left with no rows.
    if (handler == nullptr || handler->entries == nullptr) return;

    Entry_Index by_key;
    for (const graph::Metadata_Entry& entry : *handler->entries) by_key[entry.key] = &entry.value;

    for (int64_t n = 0; n <= max_row_index; ++n) {
        // Rows are read consecutively from 0, and the first missing "active" key ends the list, so
        // rows after a gap are dropped.
        if (by_key.find(row_key(n, "active")) == by_key.end()) break;
        auto row = std::make_unique<Node_Render_Row>();
        const int64_t* type = value_of<int64_t>(by_key, row_key(n, "src.type"));
        // Only the low byte is kept; a value that names no member falls back to Render Viewport.
        const auto type_value = type ? uint8_t(*type & 0xff) : uint8_t(0);
        row->src.type = type_value < capture_type_count ? Capture_Type(type_value) : Capture_Type::Render_Viewport;
        // Missing or wrongly typed entries take defaults: hdr false, name "Render Viewport", black
        // background.
        const bool* hdr = value_of<bool>(by_key, row_key(n, "src.hdr"));
        row->src.hdr = hdr ? *hdr : false;
        const std::string* name = value_of<std::string>(by_key, row_key(n, "dst.name"));
        row->dst.name = name ? *name : std::string("Render Viewport");
        const int64_t* count = value_of<int64_t>(by_key, row_key(n, "dst.channel_count"));
        // Example: 0 reads as 1, 7 as 4 and a missing count as 3.
        row->dst.channel_count = count ? std::clamp<int64_t>(*count, 1, 4) : 3;
        using Color = std::array<double, 3>;
        const Color* background = value_of<Color>(by_key, row_key(n, "src.background_color"));
        row->src.background_color = background ? *background : Color{};
        self->rows.push_back(std::move(row));
    }

    // Links are read only after every row exists, because records refer to rows by index.
    const graph::Metadata_Bytes* bytes = value_of<graph::Metadata_Bytes>(by_key, "channel_links");
    if (bytes == nullptr) return;
    const auto rows = int64_t(self->rows.size());
    const auto valid = [&](int64_t row, int64_t channel) { return row >= 0 && row < rows && channel >= 0 && channel < 4; };
    for (const Link_Record& r : graph::metadata_records<Link_Record>(*bytes)) {
        // Records are checked against the rows actually read, not against channel counts.
        if (!valid(r.src_row, r.src_channel) || !valid(r.dst_row, r.dst_channel)) {
            runtime::log_warn("Render node \"{}\": a channel link from row {} channel {} to row {} channel {} names "
                              "no channel of the {} rows read; it was left out",
                              self->label, r.src_row, r.src_channel, r.dst_row, r.dst_channel, rows);
            continue;
        }
        // link_channels gives each destination one source, so a later record for the same
        // destination replaces an earlier one.
        node_render_link_channels(&self->rows[size_t(r.src_row)]->src.channels[size_t(r.src_channel)],
                                  &self->rows[size_t(r.dst_row)]->dst.channels[size_t(r.dst_channel)]);
    }
}

}  // namespace nodes
