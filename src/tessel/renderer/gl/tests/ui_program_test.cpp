#include "tessel/renderer/gl/ui_program.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace tessel_renderer_gl {
namespace {

// The reference compiler checks the UI stages as Khronos reads GLSL, beyond what one
// driver accepts.
TEST(UiProgram, BothStagesPassTheReferenceCompiler) {
    testsupport::Temp_Dir dir;
    struct Stage {
        std::string_view name;
        const char* file;
    };
    const Stage stages[] = {{UI_VERTEX_STAGE, "ui.vert"}, {UI_FRAGMENT_STAGE, "ui.frag"}};
    for (const Stage& stage : stages) {
        std::optional<std::string> text = ui_stage_text(stage.name);
        ASSERT_TRUE(text.has_value()) << stage.name;
        std::string path = dir.file(stage.file);
        ASSERT_TRUE(testsupport::write_file(path, *text));
        testsupport::Command_Result r = testsupport::run_command("glslangValidator " + path + " 2>&1");
        EXPECT_EQ(r.status, 0) << stage.name << "\n" << r.output;
    }
}

}  // namespace
}  // namespace tessel_renderer_gl
