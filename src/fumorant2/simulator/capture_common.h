#pragma once
// What the capture roads (render_image, render_sixpoint_image) share: their result, the
// guard that puts back every setting a capture overrides, and the volume ray-march into a
// chain the caller owns.

#include <array>
#include <cstdint>
#include <string_view>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/raymarch.h"

namespace fumorant_simulator {

// A capture that cannot render says why and leaves its target as it was.
struct Render_Result {
    bool ok = true;
    std::string_view reason;
};

inline Render_Result render_failure(std::string_view reason) { return {false, reason}; }

// The sum of the camera vectors is finite.
bool camera_vectors_finite(const Uniforms_Raymarch& r);

// Holds copies of the records a capture overrides and puts them back when it goes out of
// scope, whichever way the capture ends.
class Capture_Overrides {
public:
    explicit Capture_Overrides(Simulation_Context& sim)
        : sim_(sim), raymarch_(sim.uniforms_raymarch), postprocess_(sim.uniforms_postprocess),
          flames_contribution_(sim.flames_contribution_to_scattering) {}
    ~Capture_Overrides() {
        sim_.uniforms_raymarch = raymarch_;
        sim_.uniforms_postprocess = postprocess_;
        sim_.flames_contribution_to_scattering = flames_contribution_;
    }
    Capture_Overrides(const Capture_Overrides&) = delete;
    Capture_Overrides& operator=(const Capture_Overrides&) = delete;

private:
    Simulation_Context& sim_;
    Uniforms_Raymarch raymarch_;
    Uniforms_Postprocess postprocess_;
    float flames_contribution_;
};

// Every capture: no accelerator, no checkerboard, no bounding box, no shapes until the
// shape pass says otherwise.
void set_capture_raymarch_switches(Simulation_Context& sim, Render_Layer layer);

// The program's slot holds a built program.
bool program_built(const Context& ctx, Program_Type program);

// The current handle of `Render` and handles 0 to 2 of the target become zero.
void clear_capture_targets(Context& ctx, Texture_Swap_Chain& target);

// Passes that address their target by name see the caller's chain in the External slot
// while this lives.
class External_Target {
public:
    External_Target(Context& ctx, Texture_Swap_Chain& target);
    ~External_Target();
    External_Target(const External_Target&) = delete;
    External_Target& operator=(const External_Target&) = delete;

private:
    Texture_Swap_Chain& slot_;
    Texture_Swap_Chain saved_;
};

// Particles joined over handle `handle` of the caller's chain, then laid over the
// background drawn into `Render_Particles` (cleared first; `background` may draw into it).
void merge_particles(Context& ctx, Texture_Swap_Chain& target, int64_t handle,
                     void (*background)(Context& ctx, Texture_Swap_Chain& particles, const void* data),
                     const void* data);

// The particles into `Render_Particles` (cleared first), writing their occlusion for the
// next volume ray-march; dimmed by the volume in front as the capture asks when
// `volume_summary` says the volume's summary was just written. The shapes' hit distances
// are in handle 0 of the caller's chain.
void draw_capture_particles(Context& ctx, Texture_Swap_Chain& target, Capture_Type type, bool volume_summary);

// The particles drawn straight over handle `handle` of the caller's chain, without the
// translucency summary; the shapes' hit distances are in handle 0.
void draw_particles_over_capture(Context& ctx, Texture_Swap_Chain& target, Capture_Type type, int64_t handle);

// The volume ray-march reading handle `background` of the caller's chain and writing
// handle `write`.
void raymarch_into(Context& ctx, Program_Type program, Texture_Swap_Chain& target, int64_t background, int64_t write,
                   std::array<float, 2> size_f, std::array<float, 2> camera_pixel_offset,
                   const Raymarch_Settings& settings);

}  // namespace fumorant_simulator
