/*
 * Folds the events that recording threads wrote into one half of a double buffer into per-frame
 * trees of profile nodes. fold_frame retires the half writers were filling by swapping the shared
 * counter and replays each published event in slot order. Block events open and close nodes under
 * a per-thread root of the frame at write_index. Frame markers close that frame and advance a ring
 * of FRAME_COUNT frames, discarding the oldest when the ring catches up with read_index. Threads
 * form one linked list for the profiler, roots one list per frame, and roots of a reset frame wait
 * on its free list for reuse.
 */
#include <algorithm>

#include "spanprof/spanprof.h"

namespace spanprof {

namespace {

// Linear search by id; an unseen id gets a new record pushed at the head of the list, so the list
// runs from newest to oldest thread.
Thread_Record* find_thread(Profiler& p, uint32_t thread_id) {
    for (Thread_Record* t = p.threads; t != nullptr; t = t->next)
        if (t->thread_id == thread_id) return t;
    // The list keeps raw pointers into thread_store, so later emplace_back calls must leave
    // existing records where they are.
    Thread_Record* t = &p.thread_store.emplace_back();
    t->thread_id = thread_id;
    // Indices are handed out in order of first appearance: 0, 1, 2, and so on.
    t->thread_index = p.thread_count++;
    t->next = p.threads;
    p.threads = t;
    return t;
}

// Each thread has at most one root per frame; a missing one is taken from the frame's free list
// before the store grows.
Root* find_root(Profiler& p, Frame& frame, Thread_Record* thread) {
    for (Root* r = frame.roots; r != nullptr; r = r->next)
        if (r->thread == thread) return r;
    Root* r;
    // A reused root is wiped with *r = {} so no nodes or links from its last frame survive.
    if (frame.free_roots != nullptr) {
        r = frame.free_roots;
        frame.free_roots = r->next;
        *r = {};
    } else {
        r = &p.root_store.emplace_back();
    }
    r->thread = thread;
    // The invisible top node starts with the frame, and current points at it so the thread's first
    // Begin_Block becomes a child of top.
    r->top.begin = frame.begin;
    r->current = &r->top;
    r->next = frame.roots;
    frame.roots = r;
    return r;
}

// The frame's trees go back to the free lists; its roots stay with it for reuse.
void reset_frame(Profiler& p, Frame& frame) {
    Root* free_roots = frame.free_roots;
    for (Root* r = frame.roots; r != nullptr;) {
        // top is embedded in the Root, so only the trees hanging below it go back through
        // free_profile_tree.
        for (Profile_Node* c = r->top.first_child; c != nullptr;) {
            Profile_Node* next = c->next_sibling;
            free_profile_tree(p, c);
            c = next;
        }
        Root* next = r->next;
        r->next = free_roots;
        free_roots = r;
        r = next;
    }
    // The wipe also clears free_roots, so the list gathered above is put back after it.
    frame = {};
    frame.free_roots = free_roots;
}

void close_current(Root& root, const Event& e) {
    Profile_Node* node = root.current;
    // A null current means no block is open on this thread, and the End is dropped.
    if (node == nullptr) return;
    node->end = e.clock;
    node->duration = node->end - node->begin;
    // Closing pops to the parent, which the next Begin uses as the parent of the new node.
    root.current = node->parent;
}

void on_frame_marker(Profiler& p, Event& e) {
    Frame& f = p.frames[size_t(p.write_index)];
    f.end = e.clock;
    // The marker's Duration payload, if any, becomes the frame's duration, and 0 otherwise. The
    // payload is then cleared from the buffered event.
    const Duration* d = std::get_if<Duration>(&e.value);
    f.duration = d != nullptr ? d->ns : 0;
    e.value = std::monostate{};
    // While paused, the closed frame is never published, and latest and the ring indices stay as
    // they are.
    if ((p.state_flags.load() & PAUSED) != 0) {
        // The ring stays where it is: the same record collects the next frame again.
        reset_frame(p, f);
    } else {
        p.latest = p.write_index;
        p.write_index = (p.write_index + 1) % FRAME_COUNT;
        // The ring is full. For example, with 4 frames, write 3 becomes 0 and meets read 0. Frame
        // 0 is reset for writing and read moves to 1, so the oldest frame is lost.
        if (p.write_index == p.read_index) {
            reset_frame(p, p.frames[size_t(p.write_index)]);
            p.read_index = (p.write_index + 1) % FRAME_COUNT;
        }
    }
    // The next frame opens at the marker's clock, so consecutive frames abut. Its number comes
    // from a counter that keeps rising even while paused.
    Frame& next = p.frames[size_t(p.write_index)];
    next.number = p.frame_counter++;
    next.begin = e.clock;
}

void on_block_event(Profiler& p, Event& e) {
    Frame& f = p.frames[size_t(p.write_index)];
    Root* root = find_root(p, f, find_thread(p, e.thread_id));
    switch (e.kind) {
    case Event_Kind::Begin_Block:
        // The block is counted even when new_profile_node returns null. In that case current stays
        // put, and the matching End closes the enclosing node instead.
        f.block_count += 1;
        if (Profile_Node* n = new_profile_node(p, Node_Kind::CPU, e, *root, f)) root->current = n;
        break;
    case Event_Kind::Begin_OpenGL_Block:
        f.block_count += 1;
        if (Profile_Node* n = new_profile_node(p, Node_Kind::GPU, e, *root, f)) {
            // The begin timestamp moves into gpu_begin and is cleared from both the node's copy of
            // the event and the buffered event, so only gpu_begin refers to it.
            OpenGL_Timestamp** t = std::get_if<OpenGL_Timestamp*>(&e.value);
            n->gpu_begin = t != nullptr ? *t : nullptr;
            n->event.value = std::monostate{};
            root->current = n;
        }
        e.value = std::monostate{};
        break;
    case Event_Kind::End_Block: close_current(*root, e); break;
    case Event_Kind::End_OpenGL_Block: {
        // current is read before close_current moves it to the parent, so the end timestamp lands
        // on the node just closed.
        Profile_Node* n = root->current;
        close_current(*root, e);
        if (n != nullptr) {
            OpenGL_Timestamp** t = std::get_if<OpenGL_Timestamp*>(&e.value);
            n->gpu_end = t != nullptr ? *t : nullptr;
        }
        e.value = std::monostate{};
        break;
    }
    default: break;
    }
}

}  // namespace

void fold_frame(Profiler& p) {
    // The exchange stores the newly active half in bit 31 with a count of 0 and returns the old
    // word. For example, 0x8000'0005 means half 1 held 5 reserved slots.
    p.active_half ^= 1u;
    const uint32_t old = p.counter.exchange(p.active_half << 31);
    const uint32_t half = old >> 31;
    // The count may run past the half's capacity when writers reserve more slots than it holds, so
    // only HALF_CAPACITY slots are read.
    const uint32_t count = std::min(old & 0x7FFF'FFFFu, HALF_CAPACITY);
    // displayed takes latest before this fold runs, so it shows the frame completed by an earlier
    // fold.
    if ((p.state_flags.load() & PAUSED) == 0) p.displayed = p.latest;
    // The halves are swapped even when nothing is folded, so writers always move on to the other
    // half.
    if (!p.initialised || count == 0) return;
    Event* events = p.halves[half].get();
    std::atomic<bool>* published = p.published[half].get();
    for (uint32_t i = 0; i < count; ++i) {
        // A slot reserved but not yet filled is lost rather than read while written.
        if (!published[i].exchange(false, std::memory_order_acquire)) continue;
        Event& e = events[i];
        if (e.kind == Event_Kind::Frame_Marker)
            on_frame_marker(p, e);
        else
            on_block_event(p, e);
    }
}

}  // namespace spanprof
