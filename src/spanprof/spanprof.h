#pragma once
// The in-house profiler's core: producers on any thread append events to the active half
// of a double buffer; once per frame the main loop folds the other half into per-frame,
// per-thread zone trees kept in a ring of the last 128 frames, and resolves GPU timing
// pairs whose queries have finished. A zone keeps its key and instance id from frame to
// frame, so views can follow it and keep its history.
//
//   spanprof::init_global_state(p, spanprof::GL_DEBUG_GROUPS | spanprof::RECORDING);
//   { spanprof::Zone zone("Step Project"); ... }          // any thread
//   { spanprof::Gpu_Block block("Render UI"); ...GL... }  // the GL thread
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
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace spanprof {

// Bits of the state flags.
inline constexpr uint8_t GL_DEBUG_GROUPS = 1u << 0;  // GPU blocks also name their span for GL debuggers
inline constexpr uint8_t RECORDING = 1u << 1;
inline constexpr uint8_t PAUSED = 1u << 2;

inline constexpr uint32_t HALF_CAPACITY = 16'384;
inline constexpr int32_t FRAME_COUNT = 128;
inline constexpr int32_t ZONE_SAMPLES = 32;
inline constexpr size_t NAME_CAPACITY = 256;
inline constexpr int32_t HISTORY_SAMPLES = 128;
inline constexpr int32_t TIMESTAMP_EXPIRE_FRAMES = 120;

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
    int64_t expire_frames = 0;
};

struct Duration {
    int64_t ns = 0;
};

using Event_Value = std::variant<std::monostate, Duration, OpenGL_Timestamp*>;

struct Event {
    Event_Kind kind = Event_Kind::Unknown;
    int64_t duration = 0;
    int64_t clock = 0;  // nanoseconds of the monotonic clock
    std::source_location location;
    uint64_t id = 0;  // the raw counter value that reserved the slot: half bit and index
    uint32_t thread_id = 0;
    uint32_t core_index = 0;
    Event_Value value;
    std::array<char, NAME_CAPACITY> name_buf{};
    uint16_t name_size = 0;
    std::string_view name() const { return {name_buf.data(), name_size}; }
};

enum class Node_Kind : uint8_t { CPU = 0, GPU = 1 };

struct Root;

struct Profile_Node {
    Node_Kind kind = Node_Kind::CPU;
    uint64_t instance_id = 0;  // the zone by its key and its place in the frame's order of creation
    uint64_t zone_key = 0;     // the zone by its source location and name
    Event event;
    Profile_Node* parent = nullptr;
    Profile_Node* next_sibling = nullptr;  // also the free list's link
    Profile_Node* first_child = nullptr;
    Profile_Node* last_child = nullptr;
    Root* thread = nullptr;
    int64_t begin = 0, end = 0, duration = 0;  // CPU clock
    OpenGL_Timestamp* gpu_begin = nullptr;
    OpenGL_Timestamp* gpu_end = nullptr;
    int64_t gpu_start = 0, gpu_stop = 0, gpu_duration = 0;  // GPU clock, once resolved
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
    // Set by a pusher once its slot is filled; the fold reads only published slots, so a
    // pusher still writing when the halves flip loses its event instead of racing the fold.
    std::unique_ptr<std::atomic<bool>[]> published[2];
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
    std::unordered_map<std::string, Gpu_Zone> gpu_zones;  // the delayed queries, by name

    // Owners of every record handed out; the free lists above point into them.
    std::deque<Profile_Node> node_store;
    std::deque<Root> root_store;
    std::deque<Thread_Record> thread_store;
    std::deque<OpenGL_Timestamp> timestamp_store;
};


// The process's profiler.
Profiler& global();

// How GL queries are issued, asked for and deleted: the GL table by default, a fake in tests.
struct Gpu_Queries {
    bool (*is_ready)(uint32_t query) = nullptr;
    int64_t (*result)(uint32_t query) = nullptr;
    void (*remove)(uint32_t query) = nullptr;
};
extern const Gpu_Queries gl_queries;

void init_global_state(Profiler& p, uint8_t flags);
// Deletes the timestamps' query objects, so the GL context must still be current.
void fini_global_state(Profiler& p, const Gpu_Queries& queries = gl_queries);

// Appends an event with the current clock and thread to the active half. Null when event
// recording is off or the half is full (the event is dropped). The value of a returned
// event may be set at once by the thread that also folds (the main thread): no other
// thread may touch the event after the call.
Event* push_event(Profiler& p, Event_Kind kind, std::string_view name,
                  const std::source_location& location = std::source_location::current());

// A CPU zone for the life of a scope, so every return path closes it. The end carries no
// name: the fold closes whatever zone is open on the thread, and the name may not outlive
// the constructor.
class Zone {
public:
    explicit Zone(std::string_view name, const std::source_location& location = std::source_location::current());
    ~Zone();
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    std::source_location location_;
};

// ---------------------------------------------------------------------------------------
// GPU timestamps and blocks (GL thread only)

// A timestamp query issued now, from the free list or new; its query object is made once
// and kept with the record.
OpenGL_Timestamp* opengl_timestamp_create(Profiler& p);
// False for none; once ready, stays ready without asking GL again. Never waits.
bool opengl_timestamp_is_ready(const Gpu_Queries& queries, OpenGL_Timestamp* timestamp);
// The GPU clock of a ready timestamp; 0 for none.
int64_t opengl_timestamp_result(const Gpu_Queries& queries, const OpenGL_Timestamp* timestamp);

// A timestamp from the free list (or a new one), its flags cleared and its query kept.
OpenGL_Timestamp* take_timestamp(Profiler& p);
// Marks it expired and queues it for reuse; an expired one is left alone.
void expire_timestamp(Profiler& p, OpenGL_Timestamp* timestamp);

// The two ends of a GPU block: a zone whose ends carry timestamps, and (with
// GL_DEBUG_GROUPS) a debug group around the work. The begin timestamp comes before the
// group opens and the end one after it closes. begin returns whether it opened a group;
// end closes one only when told so, so a flag flipped inside the block cannot unbalance
// the GL debug stack.
bool begin_opengl_block(Profiler& p, std::string_view name, const std::source_location& location);
void end_opengl_block(Profiler& p, std::string_view name, const std::source_location& location, bool pop_group);

// A GPU block for the life of a scope.
class Gpu_Block {
public:
    explicit Gpu_Block(std::string_view name,
                       const std::source_location& location = std::source_location::current());
    ~Gpu_Block();
    Gpu_Block(const Gpu_Block&) = delete;
    Gpu_Block& operator=(const Gpu_Block&) = delete;

private:
    std::source_location location_;
    bool pop_group_ = false;
};

// A GPU duration measured continuously under a name: the mean of its last 32 samples.
struct Delayed_Gpu_Query {
    std::string name;
    OpenGL_Timestamp* begin = nullptr;
};
Delayed_Gpu_Query begin_delayed_gpu_query(Profiler& p, std::string_view name);
void end_delayed_gpu_query(Profiler& p, const Delayed_Gpu_Query& query);
// Nanoseconds; 0 for a name never measured.
int64_t average_delayed_gpu_query(const Profiler& p, std::string_view name);

// Once per frame: every delayed query's pairs whose two timestamps are ready become
// samples; pairs not ready yet stay, in order.
void resolve_gpu_timings(Profiler& p, const Gpu_Queries& queries = gl_queries);

// ---------------------------------------------------------------------------------------
// Profile tree (main thread)

// FNV-1a-64 over the location's parts and the name, each run masked to 63 bits; never 0.
uint64_t zone_key(std::string_view file_path, uint32_t line, uint32_t column, std::string_view procedure,
                  std::string_view name);
uint64_t zone_key(const Event& event);
// The key and the node's place in its frame's order of creation (1 for the first); never 0.
uint64_t zone_instance_id(uint64_t key, int64_t nodes_created);

// A new node under the root's current node, or null when the root has no current node.
Profile_Node* new_profile_node(Profiler& p, Node_Kind kind, const Event& event, Root& root, Frame& frame);
// Returns the node and its descendants to the free list and expires their timestamps.
void free_profile_tree(Profiler& p, Profile_Node* node);

// Once per frame on the main thread: flips the halves and folds the old one into the ring.
void fold_frame(Profiler& p);

// A GPU block's start, stop and duration once both timestamps are ready; its timestamps
// go back to the free list once read, or at once when the end one was recycled.
void resolve_node_gpu_times(Profiler& p, Profile_Node* node, const Gpu_Queries& queries = gl_queries);

struct Span {
    int64_t begin = 0, end = 0;
};
// The earliest start and latest end of the CPU zones (cpu_span) or of the GPU blocks'
// GPU clocks (gpu_span) in the subtree; (0, 0) for none, and (max, min) when the subtree
// holds no node of that kind.
Span cpu_span(const Profile_Node* node);
Span gpu_span(const Profile_Node* node);

// ---------------------------------------------------------------------------------------
// Zone history (the profiler window's, read by the zone panel)

struct Zone_History {
    std::array<int64_t, HISTORY_SAMPLES> cpu_ns{};
    std::array<int64_t, HISTORY_SAMPLES> gpu_ns{};
    uint32_t index = 0;  // the newest sample
    uint32_t count = 0;
    uint64_t last_frame = 0;
};
using Zone_History_Map = std::unordered_map<uint64_t, Zone_History>;  // by instance id

// Once per shown frame: the thread roots take the frame's start, end and duration; every
// zone of the frame not yet sampled in it adds its CPU and GPU durations to its history
// (found by its instance id, created on first use), its GPU times resolved first.
void update_zone_history(Zone_History_Map& map, Frame& frame, Profiler& p = global(),
                         const Gpu_Queries& queries = gl_queries);

}  // namespace spanprof
