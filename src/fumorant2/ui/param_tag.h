#pragma once
// The inspector's tag rows: a node type's parameter list mixes parameter names with tags
// (entries beginning with "#"), and the parameter views hand every tag to
// ui_parameters_param_tag, which draws the row the tag names. Generic tags work for every
// node type; the others are looked up by node type and exact tag in a table that the
// special rows join as they are built.

#include <cstdint>
#include <span>
#include <string_view>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"

namespace fumorant2 {

using Tag_Row = void (*)(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node);

struct Node_Tag_Row {
    graph::Type_Id type = 0;
    std::string_view tag;
    Tag_Row row = nullptr;  // not built yet: draws nothing
    bool own_layout = false;  // leaves its layout row for the entries after it
};

// The special rows, each null until built (then its tag draws nothing).
struct Tag_Rows {
    void (*curve_data)(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                       int64_t k) = nullptr;
    Tag_Row subgraph_parameters = nullptr;
    Tag_Row modulator_output = nullptr;
    std::span<const Node_Tag_Row> node_rows;
};

// Which rule drew the tag.
enum class Tag_Rule {
    None, Warning, Label, Curve_Data, Subgraph_Parameters, Modulator_Output, Space, Locked, Text, Attention, Info,
    Node_Row, Subgraph_Tag_Ref
};

// The program's rows.
const Tag_Rows& param_tag_rows();

// The first rule that applies to `tag` draws its row; then, except after a row that sets
// its own layout, the layout row is one fill column again.
Tag_Rule param_tag_dispatch(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                            std::string_view tag, const Tag_Rows& rows);

// The parameter views' tag row (`Parameters_Host::tag_row`), over the program's rows.
void ui_parameters_param_tag(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                             std::string_view entry);

}  // namespace fumorant2
