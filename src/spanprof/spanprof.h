#pragma once
// The in-house profiler's core: producers on any thread append events to the active half
// of a double buffer; once per frame the main loop folds the other half into per-frame,
// per-thread block trees kept in a ring of the last 128 frames, and resolves GPU timing
// pairs whose queries have finished.
//
//   spanprof::init_global_state(p, spanprof::RECORDING);
//   push_event(p, Event_Kind::Begin_Block, "Step Project"); ... End_Block ...
//   fold_frame(p);                 // once per frame, main thread
//   resolve_gpu_timings(p, gl_queries);
//
// Every record is reused through free lists, so a steady frame allocates nothing.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <source_location>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace spanprof {

// Bits of the state flags.
inline constexpr uint8_t RECORDING = 1u << 1;
inline constexpr uint8_t PAUSED = 1u << 2;

inline constexpr uint32_t HALF_CAPACITY = 16'384;
inline constexpr int32_t FRAME_COUNT = 128;
inline constexpr int32_t ZONE_SAMPLES = 32;
inline constexpr size_t NAME_CAPACITY = 256;

enum class Event_Kind : uint8_t {
    Unknown = 0,
    Frame_Marker = 1,
    Begin_Block = 2,
    End_Block = 3,
    Begin_OpenGL_Block = 4,
    End_OpenGL_Block = 5,
};

// Timestamp flags.
inline constexpr uint8_t READY = 1u << 0;
inline constexpr uint8_t EXPIRED = 1u << 1;

// One GL timestamp query and the CPU time it was issued at.
struct OpenGL_Timestamp {
    int64_t frame_index = 0;
    int64_t cpu = 0;
    int64_t gpu = 0;
    uint32_t query = 0;
    uint8_t flags = 0;
    int32_t expire_frames = 0;
};

struct Duration {
    int64_t ns = 0;
};

using Event_Value = std::variant<std::monostate, Duration, OpenGL_Timestamp*>;

struct Event {
    Event_Kind kind = Event_Kind::Unknown;
    int64_t clock = 0;  // nanoseconds of the monotonic clock
    std::source_location location;
    uint32_t thread_id = 0;
    Event_Value value;
    std::array<char, NAME_CAPACITY> name_buf{};
    uint16_t name_size = 0;
    std::string_view name() const { return {name_buf.data(), name_size}; }
};

enum class Node_Kind : uint8_t { CPU = 0, GPU = 1 };

struct Profile_Node {
    Node_Kind kind = Node_Kind::CPU;
    Event event;
    Profile_Node* parent = nullptr;
    Profile_Node* first_child = nullptr;
    Profile_Node* next_sibling = nullptr;
    int64_t begin = 0, end = 0, duration = 0;
    OpenGL_Timestamp* gpu_begin = nullptr;
    OpenGL_Timestamp* gpu_end = nullptr;
};

struct Thread_Record {
    Thread_Record* next = nullptr;
    uint32_t thread_id = 0;
    uint32_t thread_index = 0;  // in order of first appearance
};

// One thread's blocks of one frame, below an embedded top node.
struct Root {
    Root* next = nullptr;
    Thread_Record* thread = nullptr;
    Profile_Node top;
    Profile_Node* current = nullptr;  // the innermost open node
};

struct Frame {
    int64_t number = 0;
    int64_t begin = 0, end = 0;
    int64_t duration = 0;  // from the frame marker
    int32_t node_count = 0;
    int32_t block_count = 0;
    Root* roots = nullptr;
    Root* free_roots = nullptr;
};

struct Timing_Pair {
    OpenGL_Timestamp* begin = nullptr;
    OpenGL_Timestamp* end = nullptr;
};

// The measured GPU durations of one named zone.
struct Gpu_Zone {
    std::vector<Timing_Pair> pending;  // oldest first
    std::array<int64_t, ZONE_SAMPLES> samples{};
    int32_t write_index = 0;
    int32_t count = 0;
};

struct Profiler {
    std::atomic<uint8_t> state_flags{0};
    bool initialised = false;

    std::unique_ptr<Event[]> halves[2];
    uint32_t active_half = 0;
    // Bit 31: the active half; low 31 bits: events written into it (may pass the
    // capacity: those beyond it were dropped).
    std::atomic<uint32_t> counter{0};

    std::array<Frame, FRAME_COUNT> frames{};
    int32_t write_index = 0;  // the frame being filled
    int32_t read_index = 0;   // the oldest kept frame
    int32_t latest = 0;       // the latest complete frame
    int32_t displayed = 0;
    int64_t frame_counter = 0;

    Thread_Record* threads = nullptr;
    uint32_t thread_count = 0;
    Profile_Node* free_nodes = nullptr;  // chained through next_sibling
    std::vector<OpenGL_Timestamp*> free_timestamps;
    std::unordered_map<uint64_t, Gpu_Zone> gpu_zones;  // by the FNV-1a hash of the zone name

    // Owners of every record handed out; the free lists above point into them.
    std::deque<Profile_Node> node_store;
    std::deque<Root> root_store;
    std::deque<Thread_Record> thread_store;
    std::deque<OpenGL_Timestamp> timestamp_store;
};

// The process's profiler.
Profiler& global();

void init_global_state(Profiler& p, uint8_t flags);
void fini_global_state(Profiler& p);

// Appends an event with the current clock and thread to the active half. Null when event
// recording is off or the half is full (the event is dropped).
Event* push_event(Profiler& p, Event_Kind kind, std::string_view name,
                  const std::source_location& location = std::source_location::current());

// A new node under the root's current node, or null when the root has no current node.
Profile_Node* new_profile_node(Profiler& p, Node_Kind kind, const Event& event, Root& root, Frame& frame);
// Returns the node and its descendants to the free list and expires their timestamps.
void free_profile_tree(Profiler& p, Profile_Node* node);

// Once per frame on the main thread: flips the halves and folds the old one into the ring.
void fold_frame(Profiler& p);

// A timestamp from the free list (or a new one), its flags cleared.
OpenGL_Timestamp* take_timestamp(Profiler& p);
// Marks it expired and queues it for reuse; an expired one is left alone.
void expire_timestamp(Profiler& p, OpenGL_Timestamp* timestamp);

uint64_t zone_key(std::string_view name);

// How finished GL queries are asked for: the GL table by default, a fake in tests.
struct Gpu_Queries {
    bool (*is_ready)(uint32_t query) = nullptr;
    int64_t (*result)(uint32_t query) = nullptr;
};
extern const Gpu_Queries gl_queries;

bool opengl_timestamp_is_ready(const Gpu_Queries& queries, const OpenGL_Timestamp* timestamp);

// Once per frame: every zone's pairs whose two timestamps are ready become samples;
// pairs not ready yet stay, in order.
void resolve_gpu_timings(Profiler& p, const Gpu_Queries& queries = gl_queries);

}  // namespace spanprof
