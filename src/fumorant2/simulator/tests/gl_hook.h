#pragma once
// Counts the calls of one GL entry point while it lives, by swapping libepoxy's function
// pointer for a recorder. Forwards each call to the driver unless told not to; the last
// call's arguments are kept.
//
//   Gl_Hook<&epoxy_glUseProgram> use_program;
//   ... code under test ...
//   EXPECT_EQ(use_program.count(), 1);

#include <tuple>
#include <type_traits>

namespace fumorant_simulator {

template <auto* Slot, typename Fn = std::remove_pointer_t<decltype(Slot)>>
class Gl_Hook;

template <auto* Slot, typename R, typename... A>
class Gl_Hook<Slot, R (*)(A...)> {
public:
    explicit Gl_Hook(bool forward = true) {
        real_ = *Slot;
        count_ = 0;
        forward_ = forward;
        *Slot = &record;
    }
    ~Gl_Hook() { *Slot = real_; }
    Gl_Hook(const Gl_Hook&) = delete;
    Gl_Hook& operator=(const Gl_Hook&) = delete;

    int count() const { return count_; }
    const std::tuple<A...>& last() const { return last_; }

private:
    static R record(A... a) {
        ++count_;
        last_ = std::tuple<A...>(a...);
        if (!forward_) return R();
        // libepoxy's first call resolves the entry point only while its pointer still
        // holds the resolving stub, then writes the resolved address over it: forward with
        // the pointer put back, keep what it holds afterwards, and hook again.
        *Slot = real_;
        if constexpr (std::is_void_v<R>) {
            real_(a...);
            real_ = *Slot;
            *Slot = &record;
        } else {
            R r = real_(a...);
            real_ = *Slot;
            *Slot = &record;
            return r;
        }
    }

    static inline R (*real_)(A...) = nullptr;
    static inline int count_ = 0;
    static inline bool forward_ = true;
    static inline std::tuple<A...> last_;
};

}  // namespace fumorant_simulator
