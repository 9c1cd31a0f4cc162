#pragma once
// GL tests that read model files: a simulator context with a model buffer, an asset
// registry over the host file system, and a temporary folder for the files.

#include <gtest/gtest.h>

#include <memory>

#include "fumorant2/simulator/model_assets.h"
#include "fumorant2/simulator/simulation_context.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "host_files.h"
#include "testsupport/temp_dir.h"

namespace fumorant_simulator {

class Asset_Reads_Test : public Simulator_Gl_Test, protected Host_Files {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        open_host_files();
        if (HasFatalFailure()) return;
        sim.assetry_ctx = &assets;
        sim.ssbo_model = *create_ssbo(4096);
        sim.ssbo_model_size = 4096;
    }
    void TearDown() override {
        if (sim.assetry_ctx) {
            for (Asset* asset : sim.assets) asset_release(sim, asset);
            close_host_files();
            delete_ssbo(sim.ssbo_model);
            delete_ssbo(sim.ssbo_transformed_vertices);
        }
        Simulator_Gl_Test::TearDown();
    }

    testsupport::Temp_Dir dir;
    std::unique_ptr<Simulation_Context> records = std::make_unique<Simulation_Context>();
    Simulation_Context& sim = *records;
};

// A unit cube centred on the origin, 12 triangles.
inline constexpr const char* cube_obj =
    "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
    "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
    "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
    "f 4 7 3\nf 4 8 7\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n";

}  // namespace fumorant_simulator
