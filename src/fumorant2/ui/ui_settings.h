#pragma once
// The configuration's UI keys live in the settings record between runs and in the UI
// context while the program runs: loading hands them to the context, and saving takes
// back what the user changed there (the Ctrl +/- zoom among them).

#include "fumorant2/project/app_settings.h"

namespace tessel {
struct Context;
}

namespace fumorant2 {

void apply_ui_settings(const General_Settings& general, tessel::Context* ctx);
void store_ui_settings(const tessel::Context& ctx, General_Settings* general);

}  // namespace fumorant2
