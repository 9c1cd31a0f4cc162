// Writes a small project, and with a colour also a stored preview of 200 x 120 pixels of
// that one colour, for the home screen's peer:
//
//   make_preview_project <output file> [<red> <green> <blue>]

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_save.h"
#include "graph/registry.h"
#include "taskpool/taskpool.h"
#include "vfsys/startup.h"

namespace {

// Fills a 200 × 120 RGBA8 layer with one opaque colour: 24000 pixels of 4 bytes, 96000 bytes in
// all.
void add_flat_preview(fumorant2::Project* project, uint8_t r, uint8_t g, uint8_t b) {
    constexpr uint32_t width = 200, height = 120;
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    auto thumbnail = std::make_unique<fumorant2::Project_Thumbnail>();
    thumbnail->image.reset(assetry::image_new("thumbnail"));
    // If the image or its layer cannot be made, the project is left without a thumbnail and is
    // still saved without a preview.
    if (thumbnail->image == nullptr ||
        !assetry::image_add_layer(thumbnail->image.get(), "rgba", assetry::Image_Format::RGBA_UNORM8, width, height,
                                  pixels, assetry::Pixel_Mode::COPY))
        return;
    thumbnail->imported = true;
    project->thumbnail = std::move(thumbnail);
}

}  // namespace

int main(int argc, char** argv) {
    // Either the output path alone, or the path followed by three colour components.
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: make_preview_project <output file> [<red> <green> <blue>]\n");
        return 2;
    }
    taskpool::Context pool;
    taskpool::init(&pool);
    vfsys::Context fs;
    vfsys::Init_Options fs_options;
    // This in-memory file system is the one project_to_bytes receives below.
    fs_options.flags = {vfsys::Init_Flag::MEM};
    fs_options.taskpool_ctx = &pool;
    bool ok = vfsys::init(&fs, fs_options);
    serialize::Bytes bytes;
    if (ok) {
        nodes::init_node_type_globals();
        graph::Registry registry;
        nodes::register_all_node_types(registry);
        fumorant2::Project* project = fumorant2::make_default_scene(&registry, fumorant2::General_Settings{});
        // Each component goes through atoi and then a cast to uint8_t, so 300 wraps to 44 and
        // non-numeric text becomes 0.
        if (argc == 5)
            add_flat_preview(project, uint8_t(std::atoi(argv[2])), uint8_t(std::atoi(argv[3])),
                             uint8_t(std::atoi(argv[4])));
        bytes = fumorant2::project_to_bytes(project, &fs);
        fumorant2::delete_project(project);
        graph::registry_fini(registry);
        // The file system is finalised before the pool it was given in its options.
        vfsys::fini(&fs);
    }
    taskpool::fini(&pool);
    // If vfsys fails to start, bytes stay empty, so no file is written and the exit code is 1.
    std::FILE* file = bytes.empty() ? nullptr : std::fopen(argv[1], "wb");
    ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return ok ? 0 : 1;
}
