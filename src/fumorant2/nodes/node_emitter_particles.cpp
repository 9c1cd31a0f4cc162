// "Emitter: Particles": its description, pins, curves and tab lists.

#include "fumorant2/nodes/node_emitter_particles.h"


#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/transform_control.h"
#include "graph/curve_data.h"

namespace nodes {

// Holds only default-constructed values until init_particles_emitter_node_info fills it. Anything
// that reads its label, pins or vtable before that call sees empty fields.
graph::Node_Info particles_emitter_node_info;

namespace {

using namespace fumorant_simulator;

// None stands for every case classify_shape cannot use: no linked node, a disabled node, or a node
// of any other type.
enum class Emission_Shape { None, Primitive, Import };

struct Shape_Class {
    Emission_Shape kind = Emission_Shape::None;
    Primitive_Emit_Type primitive_type{};  // for Primitive
};

// Only the first link that resolves decides; a disabled or switched-off node there is no
// shape even when a later link would give one.
Shape_Class classify_shape(const Node_Particles_Emitter* emitter) {
    graph::Node* n = first_linked_node(graph::find_input_pin_by_label(emitter, "Shape"));
    // Returning {} gives kind None. For None, append_emission omits the surface row but still
    // lists the emission style rows, as it does for any shape other than Import.
    if (n == nullptr || !graph::node_enabled(*n)) return {};
    // The type id is compared before node_as is called, so the cast is only made on a node already
    // known to be a Node_Shape_Primitive.
    if (n->info->type == graph::type_id_of<Node_Shape_Primitive>)
        return {Emission_Shape::Primitive, graph::node_as<Node_Shape_Primitive>(n)->type};
    if (n->info->type == graph::type_id_of<Node_Import>) return {Emission_Shape::Import};
    return {};
}

// Builds the rows of the Emission tab from the linked shape and two enum fields. Traced: a
// primitive of any type but Spiral, with style Clumped and a non-velocity condition, gives eleven
// entries. These are the five fixed rows, then surface, jitter, style, the two clumped rows and
// cond. An Import shape with Velocity_Higher_Than gives eight entries: no surface or style rows,
// but the velocity reference is added at the end.
void append_emission(const Node_Particles_Emitter* e, Entries* res) {
    append(res, {"part_emitter_active", "seed", "part_emission_rate", "part_emitter_burst", "part_emission_burst_size"});
    const Shape_Class shape = classify_shape(e);
    if (shape.kind == Emission_Shape::Primitive && shape.primitive_type != Primitive_Emit_Type::Spiral)
        res->emplace_back("part_emission_surface");
    res->emplace_back("part_emission_jitter");
    if (shape.kind != Emission_Shape::Import) {
        res->emplace_back("part_emission_style");
        // Styles other than Clumped and Entangled bring no rows of their own; only the selector is
        // listed.
        if (e->part_emission_style == Particle_Emission_Style::Clumped)
            append(res, {"part_style_clumped_count", "part_style_clumped_size"});
        else if (e->part_emission_style == Particle_Emission_Style::Entangled)
            res->emplace_back("part_style_entangled_count");
    }
    res->emplace_back("part_emission_cond");
    if (e->part_emission_cond == Particle_Emission_Condition::Velocity_Higher_Than ||
        e->part_emission_cond == Particle_Emission_Condition::Velocity_Lower_Than)
        res->emplace_back("part_emission_velocity_ref");
}

// Every velocity type starts with the selector and ends with the same three shared rows; only the
// middle differs. With Velocity_Cone and part_cone_inherited set, the list is the selector,
// part_cone_inherited, the four cone rows and the three shared rows, nine in all. Clearing
// part_cone_inherited adds part_cone_direction, making ten.
void append_initial_forces(const Node_Particles_Emitter* e, Entries* res) {
    res->emplace_back("part_initial_velocity_type");
    switch (e->part_initial_velocity_type) {
        case Particles_Initial_Velocity_Type::Velocity_Range:
            append(res, {"part_min_speed", "part_max_speed", "part_extreme_speed"});
            break;
        case Particles_Initial_Velocity_Type::Velocity_Cone:
            res->emplace_back("part_cone_inherited");
            if (!e->part_cone_inherited) res->emplace_back("part_cone_direction");
            append(res, {"part_cone_spread", "part_cone_filled", "part_emit_limits", "part_cone_rounding"});
            break;
        case Particles_Initial_Velocity_Type::Velocity_From_Position:
            append(res, {"part_emit_limits", "pos_force_offset"});
            break;
        // Velocity_None adds nothing between the selector and the shared rows. The switch has no
        // default label, so any enumerator not listed adds nothing either.
        case Particles_Initial_Velocity_Type::Velocity_None: break;
    }
    append(res, {"part_speed_scale", "particles_velocity_transfer", "particles_force_rnd_coherent"});
}

// "#curve_data0" names the first entry of the curves table, size_by_life_modulation. The blur and
// velocity rows follow only for the two velocity-aligned render types.
void append_shape(const Node_Particles_Emitter* e, Entries* res) {
    append(res, {"part_display_scale", "particles_size_limits", "#curve_data0", "particles_sharpness",
                 "particles_roundness", "particles_render_type"});
    if (e->particles_render_type == Particle_Render_Type::Velocity_Aligned ||
        e->particles_render_type == Particle_Render_Type::Velocity_Aligned_Fixed_Size)
        append(res, {"particles_blur_type", "particles_velocity_scale", "particles_velocity_limit"});
}

// The rows a colour or temperature ramp type uses; both types share these member names.
template <typename Ramp_Type>
void append_ramp_rows(Ramp_Type type, Entries* res) {
    // Instantiated with both the initial colour type and the initial temperature type. Each of
    // those enums must therefore name all four enumerators used here, or the template fails to
    // compile. Any other enumerator adds no rows.
    switch (type) {
        case Ramp_Type::Position_Based: append(res, {"particles_noise_frequency", "particles_noise_speed"}); break;
        case Ramp_Type::Cycle_With_Time:
        case Ramp_Type::Ping_Pong_With_Time: res->emplace_back("particles_cycle_duration"); break;
        case Ramp_Type::Velocity_Based: res->emplace_back("particles_max_speed"); break;
        default: break;
    }
}

struct Color_Advice {
    // pin_label is the input pin label looked up on the node. The other three are entry strings,
    // one per advice case, appended exactly as written.
    std::string_view pin_label, expose, gradient, single_color;
};

constexpr Color_Advice initial_color_advice = {
    "Initial color", "#label Expose the initial color to use non uniform color",
    "#label Connect initial color to a gradient to use non uniform color",
    "#label Connect initial color to a single color node type (not a gradient)"};
constexpr Color_Advice modulation_color_advice = {
    "Modulation color", "#label Expose the modulation color to use non uniform color",
    "#label Connect modulation color to a gradient to use non uniform color",
    "#label Connect modulation color to a single color node type (not a gradient)"};

// A non-uniform type wants a gradient on the exposed pin; a uniform one wants a single colour.
void append_color_advice(const Node_Particles_Emitter* e, const Color_Advice& advice, bool uniform, Entries* res) {
    graph::Input_Pin* pin = graph::find_input_pin_by_label(e, advice.pin_label);
    // With no pin found, only a non-uniform type gets the expose hint; a uniform type appends
    // nothing.
    if (pin == nullptr) {
        if (!uniform) res->emplace_back(advice.expose);
        return;
    }
    // The four combinations, traced: non-uniform with no gradient linked appends the gradient
    // hint. Uniform with a gradient linked appends the single-colour hint. The other two
    // combinations append nothing.
    const bool gradient = is_color_gradient_node(first_linked_node(pin));
    if (!uniform && !gradient) res->emplace_back(advice.gradient);
    if (uniform && gradient) res->emplace_back(advice.single_color);
}

// Builds the Rendering tab. The emissive flag is read once and gates two rows, part_inject_light
// and particles_color_boost. The occlusion rows appear only for Lit particles. Each colour-advice
// entry lands right after the colour rows it concerns. The alpha rows are left out for Additive
// blending.
void append_rendering(const Node_Particles_Emitter* e, Entries* res) {
    const bool emissive = e->part_type == Particle_Type::Emissive;
    append(res, {"part_render", "part_type", "part_blend_type"});
    if (emissive) res->emplace_back("part_inject_light");
    if (e->part_type == Particle_Type::Lit) append(res, {"part_inject_occlusion", "particles_occlusion"});
    append(res, {"particles_initial_color_type", "particles_initial_color"});
    if (emissive) res->emplace_back("particles_color_boost");
    append_color_advice(e, initial_color_advice,
                        e->particles_initial_color_type == Particle_Initial_Color_Type::Uniform_Color, res);
    append_ramp_rows(e->particles_initial_color_type, res);
    append(res, {"particles_color_filter_type", "particles_modulation_color"});
    const Particle_Color_Filter_Type filter = e->particles_color_filter_type;
    append_color_advice(e, modulation_color_advice, filter == Particle_Color_Filter_Type::Uniform_Color_Modulation,
                        res);
    // Each modulation-over filter shows its own limits row, and the flip row below is added for
    // all three of them. The uniform filter gets neither.
    switch (filter) {
        case Particle_Color_Filter_Type::Modulation_Over_Speed: res->emplace_back("particles_filter_speed_limits"); break;
        case Particle_Color_Filter_Type::Modulation_Over_Size: res->emplace_back("particles_filter_size_limits"); break;
        case Particle_Color_Filter_Type::Modulation_Over_Life: res->emplace_back("particles_filter_life_limits"); break;
        case Particle_Color_Filter_Type::Uniform_Color_Modulation: break;
    }
    if (filter != Particle_Color_Filter_Type::Uniform_Color_Modulation) res->emplace_back("particles_color_filter_flip");
    if (e->part_blend_type != Particle_Blend_Type::Additive) append(res, {"particles_alpha", "particles_alpha_att"});
    res->emplace_back("particles_color_att");
}

// An amount followed by its curve while it is not 0; a NaN counts as 0.
void append_amount(Entries* res, std::string_view key, double amount, std::string_view curve) {
    res->emplace_back(key);
    // Two comparisons are needed because NaN != 0 is true, while NaN fails both of these and so
    // hides the curve. -0.0 also fails both, so an amount of -0.0 lists only the key. An amount of
    // -0.5 lists the key and its curve.
    if (amount < 0 || amount > 0) res->emplace_back(curve);
}

// Builds the Injection tab. The curve indices follow the curves table: 3 smoke fade, 1 temperature
// ramp, 2 temperature fade, 4 fuel, 5 flames, 6 velocity. Uniform temperature replaces three
// things, the min-max part_inject_temperature, its ramp rows and curve 1, with the single
// part_uniform_temperature. Curve 2 is listed in both cases.
void append_injection(const Node_Particles_Emitter* e, Entries* res) {
    res->emplace_back("part_injection");
    append_amount(res, "part_inject_smoke", e->part_inject_smoke, "#curve_data3");
    res->emplace_back("particles_initial_temperature_type");
    const bool uniform =
        e->particles_initial_temperature_type == Particle_Initial_Temperature_Type::Uniform_Temperature;
    if (uniform) {
        res->emplace_back("part_uniform_temperature");
    } else {
        res->emplace_back("part_inject_temperature");
        append_ramp_rows(e->particles_initial_temperature_type, res);
        res->emplace_back("#curve_data1");
    }
    res->emplace_back("#curve_data2");
    append_amount(res, "part_inject_fuel", e->part_inject_fuel, "#curve_data4");
    append_amount(res, "part_inject_flames", e->part_inject_flames, "#curve_data5");
    append_amount(res, "part_inject_velocity", e->part_inject_velocity, "#curve_data6");
}

// The tab name must equal one of the strings from get_tabs exactly; an unknown name appends
// nothing. Entries are added after whatever res already holds.
void get_parameters(graph::Node* node, std::string_view tab, Entries* res) {
    const auto* e = graph::node_as<Node_Particles_Emitter>(node);
    if (tab == "Emission") {
        append_emission(e, res);
    } else if (tab == "Transform") {
        append_transform_params(e, res);
    } else if (tab == "Freeze") {
        append(res, {"part_emission_frozen", "part_pause_until_unfreeze", "part_unfreeze_min_simulation_force",
                     "part_unfreeze_min_particles_force", "part_unfreeze_with_collision", "part_unfreeze_with_mask"});
    } else if (tab == "Life") {
        append(res, {"particles_lifetime_limits", "particles_time_rnd"});
    } else if (tab == "Initial forces") {
        append_initial_forces(e, res);
    } else if (tab == "Active forces") {
        append(res, {"particles_physics_limits", "particles_mass_limits", "part_tightness", "part_gravity_intensity",
                     "part_velocity_damping"});
    } else if (tab == "Collisions") {
        append(res, {"particles_bounciness_limits", "particles_friction_limits", "part_bounce_randomization",
                     "part_colliders_repulsion_distance", "part_colliders_repulsion_intensity", "part_bound_type",
                     "part_ground_type"});
    } else if (tab == "Shape") {
        append_shape(e, res);
    } else if (tab == "Rendering") {
        append_rendering(e, res);
    } else if (tab == "Injection") {
        append_injection(e, res);
    }
}

void get_tabs(graph::Node* node, Entries* res) {
    // The cast result is discarded and no field is read, so every particles emitter gets the same
    // ten tabs in this order.
    graph::node_as<Node_Particles_Emitter>(node);
    append(res, {"Emission", "Transform", "Freeze", "Life", "Initial forces", "Active forces", "Collisions", "Shape",
                 "Rendering", "Injection"});
}

struct Curve_Row {
    std::string_view name, label;
    curve::Curve_Preset preset;
};

// In the order of the "#curve_data" indices the tab lists use.
constexpr Curve_Row curves[] = {
    {"size_by_life_modulation", "Size by life modulation", curve::Curve_Preset::All_on},
    {"temperature_ramp", "Temperature ramp", curve::Curve_Preset::Ramp_up},
    {"temperature_fade_over_life", "Temperature fade over life", curve::Curve_Preset::Ramp_down},
    {"smoke_fade_over_life", "Smoke fade over life", curve::Curve_Preset::Ramp_down},
    {"fuel_fade_over_life", "Fuel fade over life", curve::Curve_Preset::Ramp_down},
    {"flames_fade_over_life", "Flames fade over life", curve::Curve_Preset::Ramp_down},
    {"velocity_fade_over_life", "Velocity fade over life", curve::Curve_Preset::Ramp_down},
};

void init(graph::Node* node) {
    graph::node_as<Node_Particles_Emitter>(node);
    // The loop keeps array order, which the "#curve_data" strings rely on. Index 0 is the Shape
    // tab's size curve, and indices 1 to 6 are the Injection tab's curves. Reordering the array
    // without changing those strings would point the rows at other curves.
    for (const Curve_Row& c : curves) graph::add_curve(node, c.name, c.label, c.preset);
}

// The ids here come from type names as strings, while classify_shape compares with type_id_of.
// Both admit the same two node types.
constexpr graph::Type_Id emission_shape_types[] = {graph::type_id_from_name("Node_Shape_Primitive"),
                                                   graph::type_id_from_name("Node_Import")};
constexpr graph::Type_Id simulation_type[] = {graph::type_id_from_name("Node_Simulation")};

}  // namespace

void init_particles_emitter_node_info() {
    graph::Node_Info& info = particles_emitter_node_info;
    // Resetting to {} first clears every field that is not set below. A repeated call therefore
    // rebuilds the record instead of keeping earlier values.
    info = {};
    info.label = "Emitter: Particles";
    info.description =
        "This node represents an emitter that can spawn GPU particles. It can also inject Flames, Fuel, Smoke, "
        "Temperature, and Velocity into the simulation based on the position and size of the emitted particles.";
    info.toggleable = true;
    info.vtable.init = init;
    info.vtable.update = update_transform_control<Node_Particles_Emitter>;
    info.vtable.get_parameters = get_parameters;
    info.vtable.get_tabs = get_tabs;
    info.parameters = particles_emitter_parameters();
    // The "Shape" label must stay equal to the string classify_shape looks up; otherwise the
    // Emission tab finds no pin and treats the shape as None.
    info.input_pins = {
        {.label = "Shape",
         .description = "Represents the shape for this emitter - only primitives and import are permitted.",
         .compatible_types = emission_shape_types},
        {.label = "Mask Shapes", .description = "Represents the shape mask for this emitter.",
         .compatible_types = shape_source_node_types},
    };
    info.output_pins = {{.label = "Particle Emitter", .description = "Represents particle emitter data.",
                         .compatible_types = simulation_type}};
}

}  // namespace nodes
