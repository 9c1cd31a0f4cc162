#pragma once
// The export fixture with what a running image export needs: the asset writers, a UI
// context on a clock the test sets, the preview program, and a render call that writes
// a known pattern instead of rendering the simulation. Pixel (x, y) of a capture, rows
// bottom first as GL keeps them, is
//
//   R = x + 16 * capture type, G = y, B = the frame being captured, A = 255
//
// so a file's pixels tell which capture, which frame and which way up they came from.

#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "assetry/assetry.h"
#include "fumorant2/export/export_update.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "tessel/context.h"

namespace export_test {

inline std::array<uint8_t, 4> pattern_pixel(uint32_t x, uint32_t y, nodes::Capture_Type type, int64_t frame) {
    return {uint8_t(x + 16 * uint32_t(type)), uint8_t(y), uint8_t(frame), 255};
}

inline void pattern_render(void*, fs::Context*, fs::Texture_Swap_Chain* chain, const fumorant2::Capture_Request& r) {
    const auto [w, h] = r.size;
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint8_t v : pattern_pixel(x, y, r.batch->capture_type, r.node->num_exported_frames)) pixels.push_back(v);
    glTextureSubImage2D(GLuint(chain->current_handle), 0, 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.data());
}

struct Image_Export_Fixture : Export_Fixture {
    assetry::Context assets;
    double clock = 100;
    std::unique_ptr<tessel::Context> ui = std::make_unique<tessel::Context>();
    int64_t calls = 0;

    Image_Export_Fixture() {
        assetry::init(&assets, &pool, &files);
        ctx.host.assets = &assets;
        ctx.host.render_capture = pattern_render;
        ui->clock = {[](void* data) { return *static_cast<double*>(data); }, &clock};
        fs::build_only(*sim, {fs::Program_Type::Export_Preview});
        render->export_mode = nodes::Export_Image_Mode::Sequence;
        render->filename = "render_####";
    }
    ~Image_Export_Fixture() {
        fumorant2::export_cancel(&ctx);
        assetry::fini(&assets);
    }

    // One frame: the simulation stepped to `steps`, then the export step ran.
    void step(tessel::Context* with_ui) {
        sim->sim_ctx.should_step = true;
        ctx.state.stepped = true;
        fumorant2::export_update(&ctx, sim.get(), with_ui);
        ctx.state.stepped = false;
        sim->sim_ctx.steps += 1;
        clock += 1;
        ++calls;
    }
    void step() { step(ui.get()); }

    // Steps until the run ends, giving the writers time while writes are pending; bounded
    // so a run that never ends fails instead of hanging (about ten seconds of writes).
    bool run_to_end(tessel::Context* with_ui, int64_t max_calls = 5000) {
        for (int64_t i = 0; i < max_calls && ctx.state.running; ++i) {
            step(with_ui);
            if (!ctx.state.queue.pending_writes.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !ctx.state.running;
    }
    bool run_to_end() { return run_to_end(ui.get()); }

    // Another Render node wired like the first, exporting a sequence of the same size.
    nodes::Node_Render* add_render_node(const char* filename) {
        auto* node = graph.add<nodes::Node_Render>();
        test_nodes::link(scene, 0, node->inputs[1]);
        test_nodes::link(camera, 0, node->inputs[0]);
        set_output(node, filename);
        node->export_mode = nodes::Export_Image_Mode::Sequence;
        node->sizes = render->sizes;
        return node;
    }

    std::string sequence_path(const std::string& name, int64_t frame) {
        return nodes::node_render_get_filename(render, &name, frame, {});
    }
};

}  // namespace export_test
