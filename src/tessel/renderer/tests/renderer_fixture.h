/*
 * Renderer_Test builds the renderer from the null back end's table and resets its draw list.
 * record<T> views the bytes at a given byte offset of the primitive buffer as a T, through
 * record_at.
 */
#pragma once
// A renderer on the "null" back end, reset for a frame.

#include <gtest/gtest.h>

#include "tessel/renderer/renderer.h"

namespace tessel_renderer {

class Renderer_Test : public ::testing::Test {
protected:
    void SetUp() override {
        const Backend* tables[] = {&null_backend};
        Backend_Options options;
        options.backend = "null";
        ASSERT_TRUE(init(&renderer, options, tables));
        reset_draw_list(list());
    }
    void TearDown() override { fini(&renderer); }

    Draw_List* list() { return renderer.draw_list.get(); }
    template <typename Record>
    Record& record(int64_t offset) {
        return *record_at<Record>(list(), offset);
    }

    Renderer renderer;
};

}  // namespace tessel_renderer
