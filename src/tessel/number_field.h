#pragma once
// Number entry: a value shown as text that turns into a text box on a click or when Tab
// focus reaches it, parsed back when the edit ends and held to a range. The typing half
// (number_textbox_raw) serves every numeric widget.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tessel/context.h"
#include "tessel/number_text.h"
#include "tessel/string_conversion/string_conversion.h"
#include "vfsys/dialog_provider.h"

namespace tessel {

inline constexpr uint64_t No_Max_Clamp = 0x40000;
inline constexpr uint64_t No_Min_Clamp = 0x80000;

// The range rule of every number widget: nothing happens while min equals max; otherwise
// the upper bound first (a NaN becomes max), then the lower (a NaN becomes min), each
// unless its option is set.
double clamp_number(double value, double min, double max, uint64_t flags);

// A comparison with NaN counts as no change.
bool number_changed(double after, double before);

struct Number_Textbox_Result {
    bool typing = false;  // the field is active or has just submitted a value
    uint32_t bits = 0;    // the text box's result without Changed
};
// Draws nothing while the field is not being edited: the caller shows the value then. An
// all-empty converter stands for the default format.
Number_Textbox_Result number_textbox_raw(Context* ctx, uint64_t id, Rect rect, double* value, double min, double max,
                                         const string_conversion::Converter& converter, uint64_t flags);

// Adds Submitted and Changed when the value differs after the call.
uint32_t number_field(Context* ctx, std::string_view label, double* value, double min, double max,
                      const string_conversion::Converter& converter, uint64_t flags);

using I128_Format_Proc = std::string (*)(const __int128* value, void* user);
using I128_Parse_Proc = I128_Parse_Result (*)(std::string_view text, void* user);
// Clamps to both bounds whatever the options.
uint32_t number_textbox(Context* ctx, std::string_view label, __int128* value, __int128 min, __int128 max,
                        I128_Format_Proc format, I128_Parse_Proc parse, void* user, uint64_t flags);

// A path typed, or chosen with the file dialog behind the button beside it; the dialog
// starts in the path's folder with its file name proposed, or in `default_folder` when
// the path is empty. A cancelled dialog changes nothing.
uint32_t path_field(Context* ctx, std::string* path, std::string_view title,
                    std::span<const vfsys::File_Filter> filters, std::string_view default_folder);

}  // namespace tessel
