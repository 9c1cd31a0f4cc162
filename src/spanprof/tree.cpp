/*
 * Derives zone keys and per-frame instance ids by chaining FNV-1a hashes, builds and frees profile
 * nodes through a free list threaded on next_sibling, and answers span and history queries over
 * the tree. new_profile_node appends under root.current and makes no node once the root is closed.
 * free_profile_tree returns a subtree and its GPU timestamps to the profiler's free lists.
 * update_zone_history reads ready GPU results through resolve_node_gpu_times before taking one
 * sample per zone per frame number.
 */
#include <algorithm>
#include <limits>

#include "runtime/fnv1a.h"
#include "spanprof/spanprof.h"

namespace spanprof {

namespace {

// Clears the top bit, so keys and ids fit in 63 bits.
constexpr uint64_t MASK_63 = 0x7FFF'FFFF'FFFF'FFFFull;

// One more run over `bytes`, seeded from the previous result, so that moving bytes from
// one part to the next changes the key.
uint64_t chain(uint64_t previous, std::string_view bytes) {
    // A zero previous result is seeded as 1.
    const uint64_t seed = (previous == 0 ? 1 : previous) + runtime::fnv1a_64_offset;
    return runtime::fnv1a_64(bytes, seed) & MASK_63;
}

// Writes the value lowest byte first, so the key does not depend on host byte order; 42 gives
// bytes 2A 00 00 00.
std::string_view le32(const uint32_t& value, char (&buf)[4]) {
    for (int i = 0; i < 4; ++i) buf[i] = char((value >> (8 * i)) & 0xFF);
    return {buf, 4};
}

Span widen(Span a, Span b) { return {std::min(a.begin, b.begin), std::max(a.end, b.end)}; }

// Begins at the largest value and ends at the smallest, so widening with it leaves the other span
// unchanged.
constexpr Span EMPTY_SPAN{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};

template <typename Own>
Span span_of(const Profile_Node* node, Own own) {
    Span span = own(node);
    for (const Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling)
        span = widen(span, span_of(c, own));
    return span;
}

void add_samples(Zone_History_Map& map, Profile_Node* node, const Frame& frame, Profiler& p,
                 const Gpu_Queries& queries) {
    auto [it, created] = map.try_emplace(node->instance_id);
    Zone_History& h = it->second;
    // Samples only once per frame number, so drawing the same frame twice adds nothing.
    if (created || h.last_frame < uint64_t(frame.number)) {
        resolve_node_gpu_times(p, node, queries);
        h.last_frame = uint64_t(frame.number);
        // The index advances before the write; count saturates at HISTORY_SAMPLES.
        h.index = (h.index + 1) % HISTORY_SAMPLES;
        h.count = std::min<uint32_t>(h.count + 1, HISTORY_SAMPLES);
        h.cpu_ns[h.index] = node->duration;
        h.gpu_ns[h.index] = node->gpu_duration;
    }
    // Children are visited even when this node was not sampled.
    for (Profile_Node* c = node->first_child; c != nullptr; c = c->next_sibling) add_samples(map, c, frame, p, queries);
}

}  // namespace

uint64_t zone_key(std::string_view file_path, uint32_t line, uint32_t column, std::string_view procedure,
                  std::string_view name) {
    char buf[4];
    uint64_t key = runtime::fnv1a_64(file_path) & MASK_63;
    key = chain(key, le32(line, buf));
    key = chain(key, le32(column, buf));
    key = chain(key, procedure);
    key = chain(key, name.substr(0, NAME_CAPACITY));
    // Never returns 0.
    return key == 0 ? 1 : key;
}

uint64_t zone_key(const Event& event) {
    return zone_key(event.location.file_name(), event.location.line(), event.location.column(),
                    event.location.function_name(), event.name());
}

uint64_t zone_instance_id(uint64_t key, int64_t nodes_created) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = char((key >> (8 * i)) & 0xFF);
    // Seeding with the creation count makes two nodes with the same key in one frame, such as the
    // second and third created, get different ids.
    const uint64_t id = runtime::fnv1a_64({bytes, 8}, uint64_t(nodes_created) + runtime::fnv1a_64_offset) & MASK_63;
    return id == 0 ? 1 : id;
}

// Returns null without counting when the thread's root has been closed. The caller, not this
// function, makes the node current.
Profile_Node* new_profile_node(Profiler& p, Node_Kind kind, const Event& event, Root& root, Frame& frame) {
    Profile_Node* parent = root.current;
    if (parent == nullptr) return nullptr;
    // Counted before the node is made, so the first node of a frame hashes with count 1.
    frame.node_count += 1;
    Profile_Node* node;
    if (p.free_nodes != nullptr) {
        node = p.free_nodes;
        p.free_nodes = node->next_sibling;
        *node = {};
    } else {
        node = &p.node_store.emplace_back();
    }
    node->kind = kind;
    node->event = event;
    node->parent = parent;
    node->thread = &root;
    node->begin = event.clock;
    node->zone_key = zone_key(event);
    node->instance_id = zone_instance_id(node->zone_key, frame.node_count);
    // Appending through last_child keeps children in the order they were opened.
    if (parent->last_child != nullptr)
        parent->last_child->next_sibling = node;
    else
        parent->first_child = node;
    parent->last_child = node;
    return node;
}

void free_profile_tree(Profiler& p, Profile_Node* node) {
    // Leaves first, walking by the parent links, so neither the stack nor a scratch list
    // grows with the tree.
    Profile_Node* n = node;
    for (;;) {
        if (n->first_child != nullptr) {
            n = n->first_child;
            continue;
        }
        Profile_Node* parent = n->parent;
        Profile_Node* next = n->next_sibling;
        expire_timestamp(p, n->gpu_begin);
        expire_timestamp(p, n->gpu_end);
        n->gpu_begin = n->gpu_end = nullptr;
        n->next_sibling = p.free_nodes;
        p.free_nodes = n;
        // Stops after freeing the subtree's root; its siblings and its parent's links are left
        // alone.
        if (n == node) return;
        // Unhooking the freed child lets the parent become a leaf and be freed on a later pass.
        // For A with children B and C: free B, then C, then A.
        parent->first_child = next;
        n = next != nullptr ? next : parent;
    }
}

void resolve_node_gpu_times(Profiler& p, Profile_Node* node, const Gpu_Queries& queries) {
    if (node == nullptr || node->gpu_begin == nullptr || node->gpu_end == nullptr) return;
    if ((node->gpu_begin->flags & EXPIRED) == 0) {
        if ((node->gpu_end->flags & EXPIRED) == 0) {
            // Either end not yet ready keeps both timestamps for a later call.
            if (!opengl_timestamp_is_ready(queries, node->gpu_begin) ||
                !opengl_timestamp_is_ready(queries, node->gpu_end))
                return;
            node->gpu_start = opengl_timestamp_result(queries, node->gpu_begin);
            node->gpu_stop = opengl_timestamp_result(queries, node->gpu_end);
            node->gpu_duration = node->gpu_stop - node->gpu_start;
        }
        expire_timestamp(p, node->gpu_begin);
        // The begin is let go whether it was read or the end had expired.
        node->gpu_begin = nullptr;
    }
    // Its end is either read now or was recycled by someone else; the node lets go of it.
    expire_timestamp(p, node->gpu_end);
    node->gpu_end = nullptr;
}

Span cpu_span(const Profile_Node* node) {
    if (node == nullptr) return {};
    return span_of(node, [](const Profile_Node* n) {
        return n->kind == Node_Kind::CPU ? Span{n->begin, n->end} : EMPTY_SPAN;
    });
}

Span gpu_span(const Profile_Node* node) {
    if (node == nullptr) return {};
    return span_of(node, [](const Profile_Node* n) {
        return n->kind == Node_Kind::GPU ? Span{n->gpu_start, n->gpu_stop} : EMPTY_SPAN;
    });
}

void update_zone_history(Zone_History_Map& map, Frame& frame, Profiler& p, const Gpu_Queries& queries) {
    for (Root* r = frame.roots; r != nullptr; r = r->next) {
        r->top.begin = frame.begin;
        r->top.end = frame.end;
        r->top.duration = frame.end - frame.begin;
        for (Profile_Node* c = r->top.first_child; c != nullptr; c = c->next_sibling) add_samples(map, c, frame, p, queries);
    }
}

}  // namespace spanprof
