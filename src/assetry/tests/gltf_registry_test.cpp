// glTF files written through asset requests, several of them sharing one scene.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "assetry/gltf_writer.h"
#include "registry_fixture.h"
#include "scene_records_fixture.h"

namespace assetry {
namespace {

class Gltf_Requests : public Registry_Test {
protected:
    uint32_t references(const FBX_Scene& scene) {
        return std::atomic_ref(const_cast<FBX_Scene&>(scene).references).load();
    }
};

TEST_F(Gltf_Requests, PendingWritesShareTheCallersScene) {
    test::Scene_Fixture s({{test::cube()}});
    std::vector<Resource*> writes;
    for (int i = 0; i < 16; ++i) writes.push_back(write(dir.file("out" + std::to_string(i) + ".gltf"), "GLTF", &s.scene, 1));
    for (Resource* r : writes) {
        EXPECT_EQ(finish(r), Status::COMPLETED);
        dispose(r);
    }
    EXPECT_EQ(references(s.scene), 0u);
    const std::string expected = gltf_document(s.scene);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(testsupport::read_file(dir.file("out" + std::to_string(i) + ".gltf")), expected);

    // Without the share bit the write is refused and the scene is not counted.
    Resource* refused = write(dir.file("refused.gltf"), "GLTF", &s.scene, 0);
    EXPECT_EQ(finish(refused), Status::UNSUPPORTED);
    dispose(refused);
    EXPECT_EQ(references(s.scene), 0u);
}

// Clones run on requesting threads, frees on workers: the count must not lose updates.
TEST_F(Gltf_Requests, ReferenceCountSurvivesConcurrentCloneAndFree) {
    FBX_Scene scene{};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 100000; ++i) {
                EXPECT_EQ(gltf_clone(&assets, &scene, 1), &scene);
                gltf_free(&assets, &scene);
            }
        });
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(references(scene), 0u);
    gltf_free(&assets, nullptr);  // after a refused clone
}

}  // namespace
}  // namespace assetry
