#pragma once
// One export run: the exporting nodes, the image groups with their read-back buffers,
// the queue of file writes and read-back slots, and the VDB read-back memory. A
// default-constructed record is the idle state; export cancel returns it there.
//
// The run keeps node ids, never node pointers: the user may delete a node while the run
// goes on, so every use looks the id up in the project's root graph, and a node that is
// gone leaves the run.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/texture_chain.h"

namespace assetry {
struct Resource;
struct Volume;
}  // namespace assetry

namespace fumorant2 {

struct Free_Deleter {
    void operator()(void* p) const { std::free(p); }
};

// One output image of a destination row.
struct Export_Image {
    uint32_t width = 0;  // the whole flipbook in Flipbook mode, one sprite in Sequence mode
    uint32_t height = 0;
    int64_t bytes_per_pixel = 0;  // destination channel count x bytes per channel
    std::unique_ptr<uint8_t[], Free_Deleter> pixels;  // 16-byte aligned; null when the size is 0
    int64_t pixels_size = 0;
    nodes::Node_Render_Destination* destination = nullptr;  // a row of the group's node
};

// Destination channel R, G, B, A <- source channel 0..3, or -1 for none.
struct Export_Image_Channel_Map {
    std::array<int32_t, 4> selectors = {-1, -1, -1, -1};
    Export_Image* image = nullptr;
};

// One pixel-pack buffer holding a capture cell as RGBA: 4 bytes a pixel, 8 with half floats.
struct Readback_Buffer {
    int64_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool half_float = false;
    uint32_t gl_buffer = 0;
    void* mapped = nullptr;
};

// Rows whose sources share this key share one capture and one read-back per frame.
struct Export_Image_Batch {
    nodes::Capture_Type capture_type{};
    fumorant_simulator::Blend_Mode blend_mode{};
    std::array<float, 3> background_color{};
    bool hdr = false;
    fumorant_simulator::Emissive_Alpha_Mode emissive_alpha_mode{};  // node-wide; not part of the key
    std::array<Readback_Buffer, 3> buffers{};                        // one per read-back slot
    std::vector<Export_Image_Channel_Map> maps;
};

// The image set-up of one exporting Render node.
struct Export_Group {
    std::vector<Export_Image_Batch> batches;
    std::vector<std::unique_ptr<Export_Image>> images;  // batches point at them: never moved
    uint64_t node_id = 0;
};

// Where one captured buffer goes: its region lands at (x, y) of each map's image.
struct Readback_Conversion {
    Readback_Buffer* buffer = nullptr;
    uint32_t x = 0;
    uint32_t y = 0;
    std::vector<Export_Image_Channel_Map> maps;
};

// A node captured into a slot, with the frame number its files are named by: each node
// keeps its own, since nodes differ in stride and in `absolute_frames`.
struct Readback_Node {
    uint64_t id = 0;
    int64_t frame = 0;
};

struct Readback_Slot {
    std::vector<Readback_Buffer*> buffers;
    std::vector<Readback_Node> render_nodes;
    std::vector<Readback_Conversion> conversions;
};

struct Async_Queue {
    std::vector<assetry::Resource*> pending_writes;  // not yet collected
    std::vector<std::string> written_paths;          // files of a thumbnail run
    std::array<Readback_Slot, 3> slots{};
    int64_t slots_read = 0;
    int64_t slots_written = 0;
};

struct Export_State {
    bool running = false;
    bool thumbnail_mode = false;
    int64_t thumbnail_columns = 0;
    int64_t thumbnail_rows = 0;
    int64_t thumbnail_frames = 0;
    std::vector<uint64_t> render_nodes;  // ids of the nodes still exporting
    std::vector<uint64_t> vdb_nodes;
    std::vector<uint64_t> particle_nodes;
    std::unique_ptr<fumorant_simulator::Texture_Swap_Chain> capture_chain;
    std::unique_ptr<fumorant_simulator::Texture_Swap_Chain> preview_chain;
    std::unordered_map<uint64_t, std::unique_ptr<Export_Group>> groups;  // by Render node id
    Async_Queue queue;
    assetry::Resource* vdb_write = nullptr;  // the one VDB file write in flight
    void* vdb_arena = nullptr;               // one mapped region holding the four areas below
    size_t vdb_arena_size = 0;
    std::span<uint64_t> vdb_data;            // four half floats a voxel of the scalar grid
    std::span<uint64_t> vdb_velocity_data;
    std::span<uint8_t> vdb_mask;             // one byte per 8x8x8 block of the scalar grid
    std::span<uint8_t> vdb_velocity_mask;
    fumorant_simulator::Texture_Swap_Chain vdb_mask_chain{};
    fumorant_simulator::Texture_Swap_Chain vdb_velocity_mask_chain{};
    assetry::Volume* vdb_volume = nullptr;
    // The grid sizes the read-back was made for and the grids it reads. The start's hard
    // reset may still apply a new resolution, so the first capture may lay it out again;
    // once a volume was captured, a capture of other sizes is refused.
    std::array<uint32_t, 3> vdb_scalar_size{};
    std::array<uint32_t, 3> vdb_velocity_size{};
    bool vdb_reads_scalars = false;
    bool vdb_reads_velocity = false;
    bool vdb_captured = false;
    bool stepped = false;
    // The files the run has asked to write, in order (a thumbnail run's are not files).
    std::vector<std::string> output_paths;
    int64_t initial_render_node_count = 0;
    int64_t initial_vdb_node_count = 0;
    int64_t initial_particle_node_count = 0;
    int64_t captured_frames = 0;
    int64_t total_frames = 0;
    double start_time = 0;
    double end_time = 0;
    double elapsed = 0;
    double last_capture_time = 0;
};

}  // namespace fumorant2
