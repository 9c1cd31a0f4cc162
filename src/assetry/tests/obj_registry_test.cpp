// OBJ files read and written through asset requests.

#include <gtest/gtest.h>

#include <mutex>

#include "assetry/obj_reader.h"
#include "assetry/obj_writer.h"
#include "registry_fixture.h"
#include "scene_records_fixture.h"

namespace assetry {
namespace {

// Fixture that records every log line into its own vector, so a test can check what the job's
// workers logged.
class Obj_Requests : public Registry_Test {
protected:
    // The workers take the logger of the thread that starts the job system.
    void SetUp() override {
        // Saved so that TearDown can put the previous logger back.
        saved_logger = runtime::context().logger;
        // The logger is installed before the base setup runs, so anything that setup starts
        // already logs here.
        runtime::context().logger = {.procedure = &record, .data = this};
        Registry_Test::SetUp();
    }
    void TearDown() override {
        // The base teardown runs first, so the recording logger is still in place while it runs.
        Registry_Test::TearDown();
        runtime::context().logger = saved_logger;
    }
    // Returns a copy taken under the mutex, so the caller can scan it while workers may still
    // append.
    std::vector<std::string> log_lines() {
        std::lock_guard lock(log_mutex);
        return lines;
    }

private:
    // Logger callback: data is the fixture pointer installed in SetUp, and the level and source
    // location are ignored. The lock is needed because workers call this from their own threads.
    static void record(void* data, runtime::Log_Level, std::string_view text, const std::source_location&) {
        auto* self = static_cast<Obj_Requests*>(data);
        std::lock_guard lock(self->log_mutex);
        self->lines.emplace_back(text);
    }
    runtime::Logger saved_logger;
    std::mutex log_mutex;
    std::vector<std::string> lines;
};

TEST_F(Obj_Requests, ReadNamedAsObjGivesAScene) {
    const std::string path = dir.file("quad.obj");
    ASSERT_TRUE(testsupport::write_file(path, "o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"));

    Resource* probed = read(path);  // OBJ text has no signature to probe
    // With no format name the request ends UNSUPPORTED.
    EXPECT_EQ(finish(probed), Status::UNSUPPORTED);
    dispose(probed);

    // Naming the format "OBJ" picks the reader even though probing cannot.
    Resource* named = read(path, 0, "OBJ");
    auto* scene = static_cast<FBX_Scene*>(wait(named));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(poll(named), Status::COMPLETED);
    ASSERT_EQ(scene->models.size(), 1u);
    // The object name from the "o quad" line becomes the mesh name.
    EXPECT_EQ(scene->models[0].meshes[0].name.view(), "quad");
    // The four-corner face comes back as two triangles: 2 × 3 = 6 indices.
    EXPECT_EQ(scene->models[0].meshes[0].indices.size(), 6u);
    dispose(named);
}

TEST_F(Obj_Requests, MalformedFileIsReportedWithItsLine) {
    const std::string path = dir.file("bad.obj");
    ASSERT_TRUE(testsupport::write_file(path, "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 7x\n"));
    Resource* r = read(path, 0, "OBJ");
    EXPECT_EQ(finish(r), Status::MALFORMED);
    EXPECT_EQ(wait(r), nullptr);
    dispose(r);
    std::vector<std::string> failures;
    // Only lines with this prefix count, and exactly one is expected. Its tail names the file, the
    // line number and the offending character.
    for (const std::string& line : log_lines())
        if (line.starts_with("Failed to read OBJ")) failures.push_back(line);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].ends_with("bad.obj: line 4: unexpected 'x' in a face"))
        << failures[0];
}

// A caller builds its scene in the arena of a heap Arena_Scene and hands it over.
Arena_Scene* arena_triangle_scene() {
    // Every array comes from the Arena_Scene's own arena, so the scene and all its data have one
    // owner.
    auto* owned = new Arena_Scene;
    runtime::Temp_Arena& arena = owned->arena;
    std::span<FBX_Vector> positions = arena.alloc_array<FBX_Vector>(3);
    positions[0] = {{1, 2, 3}};
    positions[1] = {{0, 0, 0}};
    positions[2] = {{0, 1, 0}};
    std::span<uint32_t> indices = arena.alloc_array<uint32_t>(3);
    indices[0] = 0, indices[1] = 1, indices[2] = 2;
    // One-element arrays serve to place single objects in the arena.
    FBX_Vertices& vertices = arena.alloc_array<FBX_Vertices>(1)[0];
    vertices.positions = {positions.data(), 3};
    FBX_Mesh& mesh = arena.alloc_array<FBX_Mesh>(1)[0];
    // The identity transform means the written numbers show only the axis change.
    mesh.transform = FBX_IDENTITY_TRANSFORM;
    mesh.indices = {indices.data(), 3};
    mesh.vertices = &vertices;
    FBX_Model& model = arena.alloc_array<FBX_Model>(1)[0];
    model.meshes = {&mesh, 1};
    owned->scene.models = {&model, 1};
    return owned;
}

TEST_F(Obj_Requests, WriteTakesTheSharedSceneOver) {
    // Flag 1 lets the write take the scene over, so the test never frees it.
    Resource* shared = write(dir.file("out.obj"), "OBJ", arena_triangle_scene(), 1);
    EXPECT_EQ(finish(shared), Status::COMPLETED);
    dispose(shared);
    // Each position (x, y, z) is written as (x, z, -y): (1, 2, 3) gives "+1 +3 -2", and (0, 1, 0)
    // gives "+0 +0 -1".
    EXPECT_EQ(testsupport::read_file(dir.file("out.obj")), "v +1 +3 -2\nv +0 +0 -0\nv +0 +0 -1\nf 1 2 3\n");

    // Without the share bit the clone refuses and the caller keeps its scene.
    Arena_Scene* kept = arena_triangle_scene();
    Resource* refused = write(dir.file("refused.obj"), "OBJ", kept, 0);
    EXPECT_EQ(finish(refused), Status::UNSUPPORTED);
    dispose(refused);
    // The refused write is expected to leave this file empty.
    EXPECT_EQ(testsupport::read_file(dir.file("refused.obj")), "");
    // The refusal leaves ownership with the test, so the test frees the scene itself.
    arena_scene_free(&assets, kept);
}

}  // namespace
}  // namespace assetry
