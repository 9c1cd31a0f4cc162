#include <gtest/gtest.h>

#include <string>

#include "shaders/shader_sources.h"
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
    const Stage stages[] = {{"shaders/UI/vs_ui.glsl", "ui.vert"}, {"shaders/UI/fs_ui.glsl", "ui.frag"}};
    for (const Stage& stage : stages) {
        std::string_view text;
        for (const shaders::Shader_Source& s : shaders::shader_source_table())
            if (s.name == stage.name) text = s.bytes;
        ASSERT_FALSE(text.empty()) << stage.name;
        std::string path = dir.file(stage.file);
        ASSERT_TRUE(testsupport::write_file(path, std::string(text)));
        testsupport::Command_Result r = testsupport::run_command("glslangValidator " + path + " 2>&1");
        EXPECT_EQ(r.status, 0) << stage.name << "\n" << r.output;
    }
}

}  // namespace
}  // namespace tessel_renderer_gl
