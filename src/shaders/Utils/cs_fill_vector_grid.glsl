#version 460 core
layout(local_size_x = 64) in;

// Fills the arrow buffer with the field shown at each cell of the grid: the simulated
// velocity for the Simulation node (force type 2), the loaded vectors for a Vector Field
// (force type 0), the shown node's own force record for Noise, Point, Line and Toroidal
// forces (1, 3, 4, 5) and the vorticles' swirl for Vorticles (6). Cells past the grid hold
// no arrow.
#include "shaders/Utils/vector_grid.glinc"
// Deep enough for any mask a force can have; the arrows are drawn once a frame.
#define SDF_STACK_SIZE 16
#include "shaders/Common/enums.glinc"
#include "shaders/Common/simulation.glinc"
#include "shaders/Common/library_SDF_DistanceOp.glinc"
#include "shaders/Common/particle_gpu.glinc"
#include "shaders/Simulation/Includes/forces_def.glinc"

#define INCLUDE_FORCE_MASK
layout(std430, binding = 1) readonly buffer DistanceOpsEmit { DistanceOp ops_emit[]; };
layout(std430, binding = 2) readonly buffer Forces { Force forces[]; };
layout(std430, binding = 4) readonly buffer Particles { Particle_GPU part[]; };
layout(binding = 0) uniform sampler3D vectorfield_sampler;
layout(binding = 1) uniform sampler3D animation_sdf_velocity0;
layout(binding = 2) uniform sampler3D animation_sdf_velocity1;
layout(binding = 3) uniform sampler3D animation_sdf_velocity2;
layout(binding = 4) uniform sampler3D animation_sdf_velocity3;
layout(binding = 5) uniform sampler3D animation_mask0;
layout(binding = 6) uniform sampler3D animation_mask1;
layout(binding = 7) uniform sampler3D animation_mask2;
layout(binding = 8) uniform sampler3D animation_mask3;
layout(binding = 9) uniform sampler3D velocity_sampler;
layout(binding = 10) uniform sampler3D voxel_sampler;
uniform float time_in_seconds;
#include "shaders/Simulation/Includes/forces.glinc"
#define VORTICLES_BINDING 3
#include "shaders/Common/vorticles.glinc"

uniform int mode;  // 1: one plane across `axis`
uniform int axis;
uniform float offset;  // where the plane lies along `axis`, 0 to 1
uniform ivec3 volume_size;
uniform int force_type;
uniform int force_index;  // the shown node's record in `forces`, -1 for none
uniform int vorticles_count;
uniform float vorticles_ramp;
uniform ivec3 grid_size;

// The field of the shown node at `uvw` of the volume.
vec3 field_at(vec3 uvw) {
    if (force_type == 2) return texture(velocity_sampler, uvw).xyz;
    if (force_type == 0) return texture(vectorfield_sampler, uvw).xyz;
    vec3 point = uvw * vec3(volume_size);
    if (force_type == 6) {
        vec3 sum = vec3(0.0);
        for (int k = 0; k < min(vorticles_count, vorticles.length()); ++k)
            sum += vorticle_velocity(vorticles[k], point, vorticles_ramp);
        return sum;
    }
    if (force_index < 0 || force_index >= forces.length()) return vec3(0.0);
    // The smoke, heat and motion at the cell weigh the force as they do in the step.
    vec4 voxel_data = texture(voxel_sampler, uvw);
    vec3 input_mask = vec3(voxel_data.x, voxel_data.y, log2(length(texture(velocity_sampler, uvw).xyz) + 1.0));
    return get_force(point, force_index, time_in_seconds, input_mask).xyz;
}

// The cell of entry i: (x * gy + y) * gz + z for the 3D grid; for a plane the two other
// axes in the same order, the plane at cell int(g * offset) along its axis.
ivec3 cell_of(int i, ivec3 g) {
    if (mode != 1 || axis < 0 || axis > 2) return ivec3(i / (g.y * g.z), (i / g.z) % g.y, i % g.z);
    int across = clamp(int(float(g[axis]) * offset), 0, g[axis] - 1);
    if (axis == 2) return ivec3(i / g.y, i % g.y, across);
    if (axis == 1) return ivec3(i / g.z, across, i % g.z);
    return ivec3(across, i / g.z, i % g.z);
}

int cell_count(ivec3 g) {
    if (mode != 1 || axis < 0 || axis > 2) return g.x * g.y * g.z;
    return axis == 2 ? g.x * g.y : axis == 1 ? g.x * g.z : g.y * g.z;
}

void main() {
    const int i = int(gl_GlobalInvocationID.x);
    if (i >= cells.length()) return;
    const ivec3 g = max(grid_size, ivec3(1));
    vec4 v = vec4(0.0);
    if (all(greaterThan(grid_size, ivec3(0))) && i < cell_count(g)) v.xyz = field_at((vec3(cell_of(i, g)) + 0.5) / vec3(g));
    cells[i].vector = vec4(v.xyz, length(v.xyz));
    cells[i].reduced = 0.0;
}
