#include "fumorant2/simulator/program_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/shader_preprocess.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

namespace fumorant_simulator {
namespace {

// Programs whose sources are not written yet. Each change that adds sources shortens
// this list; the test fails on any difference, in either direction.
const std::vector<std::string> rows_without_sources = {
   
};

TEST(ProgramTable, RowsSitAtTheirOwnIndex) {
    for (size_t i = 0; i < default_programs.size(); ++i)
        EXPECT_EQ(size_t(default_programs[i].type), i) << binser::enum_name(default_programs[i].type);
    EXPECT_EQ(binser::enum_name(Program_Type::Voxelization_Mask_Expand), "Voxelization_Mask_Expand");
    EXPECT_EQ(binser::enum_from_name<Program_Type>("Voxelization_Mask_Expand"), Program_Type::Voxelization_Mask_Expand);
    EXPECT_EQ(default_programs[0].kind, Program_Kind::None);
}

TEST(ProgramTable, RowsCarryTheirSourcesAndConstants) {
    const Program_Row& advect = default_programs[10];
    EXPECT_EQ(advect.type, Program_Type::Advect_Cubic_Linear_Second_Upscale);
    EXPECT_EQ(advect.first_file, "shaders/Simulation/cs_advect_only.glsl");
    EXPECT_EQ(advect.consts_cnt, 6);
    EXPECT_EQ(advect.consts, (std::array<int64_t, 8>{1, 0, 1, 1, 1}));

    struct Case {
        Program_Type type;
        std::string_view file;
    } cases[] = {
        {Program_Type::Prepare_Collision, "shaders/Simulation/cs_prepare_collision2.glsl"},
        {Program_Type::Raytrace_Postprocess_Sec, "shaders/Rendering/cs_raytrace_postproc_secondary.glsl"},
        {Program_Type::Lighting_X_Blur, "shaders/Rendering/cs_lighting_X_blur.glsl"},
        {Program_Type::Hourglass_Filter, "shaders/Simulation/Multigrid/cs_hourglass_filter.glsl"},
        {Program_Type::DiffusionZ_40, "shaders/Simulation/cs_diffuse_z.glsl"},
        {Program_Type::Init2D, "shaders/Utils/cs_init2D.glsl"},
    };
    for (const Case& c : cases) EXPECT_EQ(default_programs[size_t(c.type)].first_file, c.file);

    const Program_Row& model = default_programs[size_t(Program_Type::Model_Render)];
    EXPECT_EQ(model.kind, Program_Kind::Raster);
    EXPECT_EQ(model.second_file, "shaders/Rendering/fs_model_render.glsl");
    EXPECT_EQ(default_programs[size_t(Program_Type::DiffusionY_12)].consts[0], 12);
}

TEST(ProgramTable, TierSixteenHoldsTwentyOne) {
    int tier16 = 0;
    std::set<std::string_view> files;
    int raster = 0;
    for (const Program_Row& row : default_programs) {
        std::string_view name = binser::enum_name(row.type);
        if (row.kind == Program_Kind::Raster) ++raster;
        if (!row.first_file.empty()) files.insert(row.first_file);
        if (!row.second_file.empty()) files.insert(row.second_file);
        if (!name.ends_with("_16") || name.starts_with("Diffusion")) continue;
        ++tier16;
        EXPECT_GE(row.consts_cnt, 1) << name;  // variants of a tier add constants after the size
        EXPECT_EQ(row.consts[0], 21) << name;
    }
    EXPECT_EQ(tier16, 17);
    EXPECT_EQ(raster, 6);
    EXPECT_EQ(files.size(), 175u);
}

TEST(ProgramTable, RowsStillWithoutSources) {
    std::vector<std::string> missing;
    for (const Program_Row& row : default_programs)
        if (row.kind != Program_Kind::None && !program_sources_present(builtin_shader_library(), program_from_row(row)))
            missing.emplace_back(binser::enum_name(row.type));
    EXPECT_EQ(missing, rows_without_sources);
}

// Every stage that start-up builds passes the reference compiler after preprocessing.
// Stages that preprocess to the same text are compiled once, all in one run of the
// compiler: without linking it compiles each file on its own, names each file before its
// errors and fails when any file fails, and one run sets up its built-in functions once
// instead of once a file, which is most of a small file's time.
TEST(ProgramTable, PreprocessedStagesPassTheReferenceCompiler) {
    testsupport::Temp_Dir dir;
    std::string files;
    std::set<std::string> texts;  // by stage extension and preprocessed text
    int stages = 0;
    for (const Program_Row& row : default_programs) {
        Program program = program_from_row(row);
        if (!program_sources_present(builtin_shader_library(), program)) continue;
        struct Stage {
            std::string_view file;
            const char* extension;
        };
        std::vector<Stage> program_stages;
        if (row.kind == Program_Kind::Compute) program_stages.push_back({program.filename_compute, "comp"});
        if (row.kind == Program_Kind::Raster) {
            program_stages.push_back({program.filename_vertex, "vert"});
            program_stages.push_back({program.filename_fragment, "frag"});
        }
        for (const Stage& stage : program_stages) {
            Include_Set includes;
            Local_Size size;
            Preprocessed pre = shader_preprocess(builtin_shader_library(), stage.file,
                                                 std::span(program.consts.data(), size_t(program.consts_cnt)),
                                                 includes, size);
            ASSERT_TRUE(pre.ok) << stage.file;
            ++stages;
            if (!texts.insert(std::string(stage.extension) + "\n" + pre.text).second) continue;
            std::string path = dir.file(std::string(binser::enum_name(row.type)) + "." + stage.extension);
            ASSERT_TRUE(testsupport::write_file(path, pre.text));
            files += " " + path;
        }
    }
    ASSERT_GT(stages, 0);
    const testsupport::Command_Result result = testsupport::run_command("glslangValidator" + files + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
}

}  // namespace
}  // namespace fumorant_simulator
