// The profiler's JSON export: the text of a synthetic frame against golden files, JSON
// escapes read back by two independent parsers, and the file written through vfsys.

#include "fumorant2/ui/profiler_json.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <filesystem>

#include "profiler_frame_fixture.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"
#include "vfsys/startup.h"

namespace fumorant2 {
namespace {

std::string golden(const std::string& name) { return testsupport::read_file(std::string(FUMO_TEST_DATA_DIR) + "/" + name); }

TEST(Profiler_Json, TwoThreadsInBothModesMatchTheirGoldenFiles) {
    Synthetic_Frame z;
    add_nodes_to_map(&z.state, z.frame());
    // A history for "Blit": samples of 1, 2 and 3 ms (it has the newest, this frame's, too).
    spanprof::Zone_History& h = z.state.zone_history[z.blit->instance_id];
    h.gpu_ns = {1'000'000, 2'000'000, 3'000'000};
    h.cpu_ns = {50'000, 50'000, 50'000};
    h.index = 2, h.count = 3;
    for (int mode : {PROFILER_JSON_GPU, PROFILER_JSON_CPU_GPU}) {
        SCOPED_TRACE(mode);
        const std::string text = profiler_json_text(z.frame(), z.state.zone_history, mode, *z.profiler);
        EXPECT_EQ(text, golden(fmt::format("profiler_two_threads_mode{}.json", mode)));
    }
}

// Runs a parser on the file and returns what it prints.
std::string run(const std::string& command) {
    const testsupport::Command_Result r = testsupport::run_command(command);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    return r.output;
}

TEST(Profiler_Json, ControlCharactersInNamesAreJsonEscapes) {
    Synthetic_Frame z;
    const std::string name = std::string("say \"hi\"\tnow\x01\\");
    std::copy(name.begin(), name.end(), z.worker->event.name_buf.begin());
    z.worker->event.name_size = uint16_t(name.size());
    add_nodes_to_map(&z.state, z.frame());
    testsupport::Temp_Dir dir;
    const std::string path = dir.file("frame.json");
    ASSERT_TRUE(testsupport::write_file(path, profiler_json_text(z.frame(), z.state.zone_history, 3, *z.profiler)));

    const std::string jq = run("jq -j '.threads[1].cpu.children[0].event' " + path);
    const std::string python = run("/usr/bin/python3 -c 'import json,sys; "
                                   "sys.stdout.write(json.load(open(sys.argv[1]))[\"threads\"][1][\"gpu\"]"
                                   "[\"children\"][0][\"event\"])' " + path);
    EXPECT_EQ(jq, name);
    EXPECT_EQ(python, name);
}

TEST(Profiler_Json, LeavesAndAbsentGpuTimes) {
    Synthetic_Frame z;
    add_nodes_to_map(&z.state, z.frame());
    const std::string text = profiler_json_text(z.frame(), z.state.zone_history, 3, *z.profiler);
    // "Worker" has no children: the list closes on the next line, at its own indentation.
    EXPECT_NE(text.find("\"event\": \"Worker\",\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t\t\t\t\t\"children\": [\n\t\t\t\t\t\t]\n"), std::string::npos);
    // Thread 9 holds no GPU block: its GPU view spans nothing.
    const size_t worker_thread = text.find("\"id\": 9,");
    const size_t gpu = text.find("\"gpu\": {", worker_thread);
    ASSERT_NE(gpu, std::string::npos);
    EXPECT_EQ(text.substr(text.find("\"elapsed_ms\"", gpu), 19), "\"elapsed_ms\": 0.000");
}

struct Files {
    testsupport::Temp_Dir dir;
    vfsys::Context fs;
    std::string old_cwd = std::filesystem::current_path();
    Files() {
        EXPECT_TRUE(vfsys::init(&fs, {"", vfsys::Init_Flags{vfsys::Init_Flag::CWD}, nullptr}));
        std::filesystem::current_path(dir.path());
    }
    ~Files() {
        std::filesystem::current_path(old_cwd);
        vfsys::fini(&fs);
    }
};

TEST(Profiler_Json, ExportWritesTheShownFrameBesideTheWorkingDirectory) {
    Files files;
    Synthetic_Frame z;
    add_nodes_to_map(&z.state, z.frame());
    std::string out_path = "stale";
    ASSERT_TRUE(profiler_export_to_json(&files.fs, "", 3, &out_path, &z.state));
    EXPECT_TRUE(out_path.starts_with(files.dir.path() + "/profiler-fumorant-utms-")) << out_path;
    EXPECT_TRUE(out_path.ends_with(".json"));
    EXPECT_EQ(testsupport::read_file(out_path), profiler_json_text(z.frame(), z.state.zone_history, 3, *z.profiler));

    // No recorded frame: nothing written and no path.
    z.frame().number = 0;
    ASSERT_FALSE(profiler_export_to_json(&files.fs, "empty.json", 3, &out_path, &z.state));
    EXPECT_TRUE(out_path.empty());
    EXPECT_FALSE(std::filesystem::exists(files.dir.file("empty.json")));
}

}  // namespace
}  // namespace fumorant2
