/*
 * Runs each particle-shape node's own list of CPU particles one step at a time. step_cpu_particles
 * resets or advances the emission state, then spawn_count and spawn add new particles, and update
 * moves every particle and removes the finished ones. Randoms come from states rebuilt from the
 * simulation time and the node's seed, so a step replays the same numbers. Update holds the
 * per-particle motion and reads both the node's settings and the GPU feedback stored on each
 * particle.
 */
#include "fumorant2/setup/cpu_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fumorant2/setup/cpu_particle_random.h"
#include "fumorant2/setup/op_transform.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Particles_Collision_Type;
using nodes::Particle_CPU;
using V3 = std::array<float, 3>;

V3 add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 mul(V3 a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float length(V3 a) { return std::sqrt(dot(a, a)); }
V3 cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
// A zero vector stays zero rather than becoming NaN.
V3 normalise(V3 a) {
    float l = length(a);
    return l > 0 ? mul(a, 1.0f / l) : V3{};
}
// min + (max - min) * t, per component
V3 lerp(V3 lo, V3 hi, V3 t) {
    return {lo[0] + (hi[0] - lo[0]) * t[0], lo[1] + (hi[1] - lo[1]) * t[1], lo[2] + (hi[2] - lo[2]) * t[2]};
}
float lerp(const graph::Min_Max_Float& range, float t) { return float(range.min + (range.max - range.min) * t); }

// The spawn count of this step, after the emission state of the node has advanced.
int64_t spawn_count(nodes::Node_Shape_Particles& n, float dt) {
    using fumorant_simulator::Particles_Spawn_Type;
    // Continuous emission carries the fraction to the next step: at 90 per second and dt = 1/60
    // the steps see about 1.5, then about 2.0, and spawn 1, then 2. Multi_Burst fires once the
    // countdown, which the caller lowers before this call, is zero or below, and then restarts it
    // at the full interval.
    switch (n.spawn_type) {
    case Particles_Spawn_Type::Continuous: {
        float a = dt * float(n.spawn_rate) + n.particles_emission_accumulation;
        float count = std::floor(a);
        n.particles_emission_accumulation = a - count;
        return int64_t(count);
    }
    case Particles_Spawn_Type::Multi_Burst:
        if (n.time_before_next_burst > 0) return 0;
        n.time_before_next_burst = float(n.time_between_bursts);
        return n.burst_size;
    case Particles_Spawn_Type::Single_Burst:
        if (n.has_bursted) return 0;
        n.has_bursted = true;
        return n.burst_size;
    }
    return 0;
}

V3 spawn_offset(const nodes::Node_Shape_Particles& n, const std::array<float, 15>& r) {
    using fumorant_simulator::Particles_Initial_Position_Type;
    switch (n.initial_pos_type) {
    case Particles_Initial_Position_Type::Center_Position:
        return {};
    case Particles_Initial_Position_Type::Range: {
        V3 t = {r[0], r[1], r[2]};
        // On the surface, the first component in x, y, z order that equals the smallest or largest
        // of the three is pushed to 0 or 1, which puts the point on a face of the box: (0.3, 0.8,
        // 0.5) becomes (0, 0.8, 0.5).
        if (n.pos_surface) {
            float lo = std::min({t[0], t[1], t[2]});
            float hi = std::max({t[0], t[1], t[2]});
            for (float& c : t) {
                if (c != lo && c != hi) continue;
                c = c < 0.5f ? 0.0f : 1.0f;
                break;
            }
        }
        V3 range = as_float(n.pos_range);
        return {range[0] * (2 * t[0] - 1), range[1] * (2 * t[1] - 1), range[2] * (2 * t[2] - 1)};
    }
    case Particles_Initial_Position_Type::Sphere: {
        // The direction comes from a random point in [-1, 1]^3, and a zero point gives a zero
        // offset. r[3] scales the radius only for a filled sphere.
        V3 d = normalise({2 * r[0] - 1, 2 * r[1] - 1, 2 * r[2] - 1});
        return mul(d, float(n.pos_radius) * (n.pos_surface ? 1.0f : r[3]));
    }
    }
    return {};
}

V3 cone_direction(V3 axis, float cos_theta, float phi) {
    V3 c = normalise(axis);
    // The helper axis is kept away from the cone's axis so that the cross product does not vanish;
    // u and w then complete an orthonormal basis. A zero axis gives a zero direction.
    V3 helper = std::fabs(c[0]) < 0.9f ? V3{1, 0, 0} : V3{0, 1, 0};
    V3 u = normalise(cross(c, helper));
    V3 w = cross(c, u);
    float sin_theta = std::sqrt(std::max(0.0f, 1 - cos_theta * cos_theta));
    return add(mul(c, cos_theta), add(mul(u, sin_theta * std::cos(phi)), mul(w, sin_theta * std::sin(phi))));
}

V3 spawn_velocity(const nodes::Node_Shape_Particles& n, const std::array<float, 15>& r, V3 offset) {
    using fumorant_simulator::Particles_Initial_Speed_Type;
    // Only the cone and from-position cases use speed; the range case draws each component between
    // min_speed and max_speed.
    float speed = float(n.emit_min + (n.emit_max - n.emit_min) * r[7]);
    switch (n.initial_speed_type) {
    case Particles_Initial_Speed_Type::Velocity_Range: {
        V3 t = {r[7], r[8], r[9]};
        if (n.extreme_speed) {
            // extreme_speed turns the fractions into a unit direction mapped to [0, 1], so the
            // velocity lies on the ellipsoid inscribed in the min/max box and not inside it.
            V3 e = normalise({r[7] - 0.5f, r[8] - 0.5f, r[9] - 0.5f});
            t = {(e[0] + 1) / 2, (e[1] + 1) / 2, (e[2] + 1) / 2};
        }
        return lerp(as_float(n.min_speed), as_float(n.max_speed), t);
    }
    case Particles_Initial_Speed_Type::Velocity_Cone: {
        // cos_theta is drawn evenly between cos(spread) and 1, which spreads directions evenly
        // over the cone's cap. A spread of 90 degrees gives cs = 0 and a hemisphere.
        float cs = float(std::cos(n.cone_spread * std::numbers::pi / 180.0));
        float cos_theta = cs + r[7] * (1 - cs);
        float phi = 2 * std::numbers::pi_v<float> * r[8];
        return mul(cone_direction(as_float(n.cone_direction), cos_theta, phi), speed);
    }
    case Particles_Initial_Speed_Type::Velocity_From_Position:
        return mul(normalise(offset), speed);
    }
    return {};
}

void spawn(nodes::Node_Shape_Particles& n, int64_t count, const Cpu_Particle_Step& step) {
    // With salt 0 the spawn randoms of a step depend only on time and seed. Each particle draws 15
    // of them in order: 0-2 position, 3 radius, 4 lifetime, 5 size, 7-9 speed, 10 dragging and
    // 12-14 rotation speed.
    int64_t state = cpu_particle_random_state(step.simulation_time, double(n.seed), 0);
    nodes::Quat q = node_rotation(n.transform);
    V3 origin = as_float(n.transform.position);
    constexpr float degrees = std::numbers::pi_v<float> / 180.0f;
    for (int64_t k = 0; k < count; ++k) {
        std::array<float, 15> r;
        for (float& v : r) v = next_cpu_particle_random(state);
        Particle_CPU p;
        p.init_lifetime = lerp(n.life_range, r[4]);
        p.init_size = p.size = lerp(n.size_range, r[5]);
        p.dragging = lerp(n.dragging_pc_range, r[10]);
        // Multiplying by dt * pi / 180 turns the sampled rotation speed from degrees per second
        // into radians per step.
        p.rotational_speed = mul(lerp(as_float(n.min_init_rotation_speed), as_float(n.max_init_rotation_speed),
                                      {r[12], r[13], r[14]}),
                                 step.dt * degrees);
        V3 offset = spawn_offset(n, r);
        p.position = add(nodes::rotate(q, offset), origin);
        p.velocity = mul(nodes::rotate(q, spawn_velocity(n, r, offset)), float(n.speed_scale));
        n.simulation_particles.push_back(p);
    }
}

float curve_value(bool on, const std::array<float, nodes::life_curve_samples>& values, float life) {
    // life must be in [0, 1], which update ensures by clamping. A life of 0.5 gives index 127 and
    // 1.0 gives the last sample, 255. With the curve off the factor is 1.
    return on ? values[size_t(life * 255.0f)] : 1.0f;
}

bool generates_impacts(Particles_Collision_Type type) {
    return type == Particles_Collision_Type::Kill_and_Generate_Impacts ||
           type == Particles_Collision_Type::Collide_and_Generate_Impacts;
}
bool collides(Particles_Collision_Type type) {
    return type == Particles_Collision_Type::Collide || type == Particles_Collision_Type::Collide_and_Generate_Impacts;
}
bool kills(Particles_Collision_Type type) {
    return type == Particles_Collision_Type::Kill || type == Particles_Collision_Type::Kill_and_Generate_Impacts;
}

// The per-particle arithmetic of the update, with the node's percentages as fractions.
struct Update {
    const nodes::Node_Shape_Particles& n;
    float dt;
    // n must stay the first member, because bounce and friction are initialised from it in
    // declaration order. A friction of 20 percent keeps 0.8 of the tangential speed.
    float bounce = float(n.collisions_bounce) * 0.01f;
    float friction = 1 - float(n.collisions_friction) * 0.01f;

    float life_reduction(const Particle_CPU& p, V3 v) const {
        // A hit ages the particle by a percentage of its remaining life less a speed term.
        // Lifetime 4, age 1 and speed 0 leave 3, and a 50 percent reduction then adds 1.5. The
        // clamp keeps a fast hit from giving life back.
        float left = p.init_lifetime - p.current_life - length(v) * float(n.impact_velocity_scale_life_reduction) * 0.01f;
        return std::max(0.0f, float(n.impact_life_reduction) * left * 0.01f);
    }
    void register_impact(Particle_CPU& p, Particles_Collision_Type type) const {
        if (!generates_impacts(type)) return;
        // The intensity of 1 decays linearly in update over impact_decay seconds. While it stays
        // above zero a dead particle is kept. The stored size grows with the speed at the hit.
        p.impact_intensity = 1;
        p.impact_stored_size = (1 + length(p.velocity) * float(n.impact_velocity_scale_size) * 0.01f) * p.size;
        p.impact_position = p.position;
    }
    void kill(Particle_CPU& p, Particles_Collision_Type type) const {
        p.current_life = p.init_lifetime + 0.0001f;
        register_impact(p, type);
    }

    // A shape collision reported by the GPU takes the place of following the fluid;
    // bouncing off a shape also calms the chaos for the step.
    enum class Shape_Contact { None, Handled, Bounced };
    Shape_Contact shape_collision(Particle_CPU& p) const {
        if (!p.feedback_collision || !cpu_particle_alive(p)) return Shape_Contact::None;
        Particles_Collision_Type type = n.collisions_shapes;
        // A type that does not collide returns Handled after any kill, so the particle skips the
        // fluid this step but keeps its chaos.
        if (kills(type)) kill(p, type);
        if (!collides(type)) return Shape_Contact::Handled;
        V3 v = p.velocity;
        // Gravity is added only to this local copy. When k >= 0 the particle already moves off the
        // surface, and its stored velocity stays as it was.
        v[2] += dt * float(n.gravity);
        V3 normal = p.feedback_normal;
        float k = dot(v, normal);
        if (k >= 0) return Shape_Contact::Bounced;
        V3 along = mul(normal, k);
        // The normal part is reversed and scaled by bounce, and the tangential part is scaled by
        // friction. v = (1, 0, -2) on normal (0, 0, 1), with bounce 0.5 and friction 0.8, gives
        // (0.8, 0, 1).
        p.velocity = sub(mul(sub(v, along), friction), mul(along, bounce));
        p.position = p.feedback_position;
        p.current_life += life_reduction(p, v);
        register_impact(p, type);
        p.velocity = add(p.velocity, mul(p.feedback_velocity, float(n.collisions_transfer) * 0.01f / dt));
        return Shape_Contact::Bounced;
    }

    void follow_fluid(Particle_CPU& p, float life) const {
        p.velocity[2] += dt * float(n.gravity);
        float a = curve_value(n.advection_scale_by_life, n.advection_scale_life_values, life) * float(n.advection) * 0.01f;
        float t = curve_value(n.tightness_scale_by_life, n.tightness_scale_life_values, life) * float(n.tightness) * 0.01f;
        // The result is v' = (v + a f)(1 - t) + f t / dt, where f is the feedback velocity.
        // Advection adds a share of f, and tightness pulls toward f / dt; t = 1 sets the velocity
        // to f / dt outright.
        p.velocity = add(mul(add(p.velocity, mul(p.feedback_velocity, a)), 1 - t), mul(p.feedback_velocity, t / dt));
    }

    void walls(Particle_CPU& p, const Cpu_Particle_Step& step) const {
        const Particles_Collision_Type faces[3][2] = {{n.collisions_z_minus, n.collisions_z_plus},
                                                      {n.collisions_y_minus, n.collisions_y_plus},
                                                      {n.collisions_x_minus, n.collisions_x_plus}};
        constexpr int axes[3] = {2, 1, 0};
        // The faces go z, y, x, with the min side first; a kill on one face skips every later
        // check.
        for (int f = 0; f < 3; ++f) {
            int axis = axes[f];
            for (int side = 0; side < 2; ++side) {
                if (!cpu_particle_alive(p)) return;
                Particles_Collision_Type type = faces[f][side];
                float inward = side == 0 ? 1.0f : -1.0f;
                // The rest position is the wall inset by the particle's size, so a particle hits
                // as soon as its size reaches the wall.
                float rest = side == 0 ? step.grid_min[axis] + p.size : step.grid_max[axis] - p.size;
                bool hit = side == 0 ? p.position[axis] <= rest : p.position[axis] >= rest;
                if (!hit) continue;
                if (kills(type)) kill(p, type);
                if (!collides(type)) continue;
                p.current_life += life_reduction(p, p.velocity);
                float normal_speed = std::fabs(p.velocity[axis]);
                for (int c = 0; c < 3; ++c)
                    if (c != axis) p.velocity[c] *= friction;
                // The normal speed's magnitude is turned inward and scaled by bounce, whatever
                // direction the particle had before.
                p.velocity[axis] = inward * bounce * normal_speed;
                p.position[axis] = rest;
                register_impact(p, type);
            }
        }
    }
};

void update(nodes::Node_Shape_Particles& n, const Cpu_Particle_Step& step) {
    Update u{n, step.dt};
    std::vector<Particle_CPU>& particles = n.simulation_particles;
    for (size_t j = 0; j < particles.size(); ++j) {
        Particle_CPU& p = particles[j];
        p.impact_intensity = std::max(0.0f, p.impact_intensity - step.dt / (float(n.impact_decay) + 0.0001f));
        // life is the fraction lived before this step's aging and any collision change, clamped to
        // [0, 1] for the curve lookups.
        float life = std::clamp(p.current_life / (p.init_lifetime + 0.0001f), 0.0f, 1.0f);
        Update::Shape_Contact contact = u.shape_collision(p);
        if (contact == Update::Shape_Contact::None) u.follow_fluid(p, life);
        p.current_life += step.dt;
        p.size = curve_value(n.size_scale_by_life, n.size_scale_life_values, life) * p.init_size;
        // The chaos state is salted with the particle's current index, so each particle draws its
        // own three numbers, repeatable for the same time, seed and list order.
        int64_t state = cpu_particle_random_state(step.simulation_time, double(n.seed), int64_t(j));
        float c0 = next_cpu_particle_random(state);
        float c1 = next_cpu_particle_random(state);
        float c2 = next_cpu_particle_random(state);
        // The chaos range's upper end sets the amplitude; no random point inside it.
        float amplitude = contact == Update::Shape_Contact::Bounced
                              ? 0.0f
                              : float(n.chaos_range.max) * step.dt *
                                    curve_value(n.chaos_scale_by_life, n.chaos_scale_life_values, life);
        p.velocity = add(p.velocity, mul(V3{2 * c0 - 1, 2 * c1 - 1, 2 * (std::fabs(c2) - 0.5f)}, amplitude));
        float drag = curve_value(n.drag_scale_by_life, n.drag_scale_life_values, life);
        // Drag scales the velocity by 1 - 0.6 * dragging * curve * dt: dragging 1 at dt = 1/60
        // keeps 0.99 of it.
        p.velocity = mul(p.velocity, 1 + drag * (p.dragging * -0.6f * step.dt));
        p.position = add(p.position, mul(p.velocity, step.dt));
        u.walls(p, step);
    }
    // Removal moves the last particle into the gap, so order is not kept, and j stays put to check
    // the moved particle. A dead particle stays while its impact intensity is above zero.
    for (size_t j = 0; j < particles.size();) {
        const Particle_CPU& p = particles[j];
        if (p.current_life > p.init_lifetime && p.impact_intensity <= 0) {
            particles[j] = particles.back();
            particles.pop_back();
        } else {
            ++j;
        }
    }
}

}  // namespace

bool step_cpu_particles(nodes::Node_Shape_Particles& n, const Cpu_Particle_Step& step) {
    // With emission off, the burst state is reset and the countdown is left below zero, so bursts
    // fire on the first step once emission is back. An active shape still moves its existing
    // particles.
    if (!n.emission) {
        n.has_bursted = false;
        n.particles_emission_accumulation = 0;
        n.time_before_next_burst = -step.dt;
        if (!n.shape_active) return false;
    } else {
        if (step.steps == 1) {
            n.has_bursted = false;
            n.particles_emission_accumulation = 0;
            n.time_before_next_burst = 0;
        }
        // The countdown is lowered before spawn_count reads it, so a Multi_Burst fires on the step
        // it reaches zero.
        n.time_before_next_burst -= step.dt;
        if (!n.shape_active) return false;
        // spawn_count runs even when room is zero or less, so a burst or the carried fraction is
        // spent with nothing spawned.
        int64_t room = int64_t(nodes::max_cpu_particles) - int64_t(n.simulation_particles.size());
        int64_t count = std::min(spawn_count(n, step.dt), room);
        if (count > 0) spawn(n, count, step);
    }
    update(n, step);
    return true;
}

void reset_cpu_particles(nodes::Node_Shape_Particles& n) {
    // has_bursted stays true until a step with steps == 1 or with emission off clears it, so no
    // single burst fires before then.
    n.has_bursted = true;
    n.particles_emission_accumulation = 0;
    n.time_before_next_burst = 0;
    n.simulation_particles.clear();
}

}  // namespace fumorant2
