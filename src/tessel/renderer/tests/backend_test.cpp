/*
 * Tests how back ends are chosen by name and runs one whole frame on the null back end. The name
 * tests use copies of the null table that differ only in name. An unknown name is shown to fail
 * renderer init. The last test creates, updates, references and destroys a texture, draws one
 * textured rect, then sorts the draw list and ends the frame.
 */
#include "tessel/renderer/backend.h"

#include <gtest/gtest.h>

#include "renderer_fixture.h"
#include "tessel/renderer/primitives.h"
#include "testsupport/log_capture.h"

namespace tessel_renderer {
namespace {

// Stand-ins for the tables other libraries provide: only their names matter here.
Backend named(std::string_view name) {
    // The copy keeps the null back end's callable functions, so only the name that find_backend
    // compares differs.
    Backend table = null_backend;
    table.name = name;
    return table;
}

TEST(Backend_Names, ChooseByExactNameOrTheRendraPrefix) {
    const Backend gl = named("gl"), rendra = named("rendra-");
    const Backend* tables[] = {&rendra, &null_backend, &gl};
    EXPECT_EQ(find_backend("gl", tables), &gl);
    EXPECT_EQ(find_backend("null", tables), &null_backend);
    EXPECT_EQ(find_backend("rendra-x", tables), &rendra);
    EXPECT_EQ(find_backend("rendra-", tables), &rendra);

    // Matching is case-sensitive and space-sensitive, and "rendra" without its dash is not
    // matched; each failure must log the name that was asked for.
    for (std::string_view unknown : {"GL", "gl ", "rendra", "nul", ""}) {
        testsupport::Log_Capture log;
        EXPECT_EQ(find_backend(unknown, tables), nullptr) << unknown;
        EXPECT_TRUE(log.has(runtime::Log_Level::Error, "Unknown renderer backend: " + std::string(unknown)))
            << log.all();
    }
}

TEST(Backend_Names, UnknownNameFailsRendererInit) {
    Renderer renderer;
    const Backend* tables[] = {&null_backend};
    Backend_Options options;
    options.backend = "metal";
    testsupport::Log_Capture log;
    EXPECT_FALSE(init(&renderer, options, tables));
    // The lookup fails before the draw list is created, so it stays null, and fini still runs on
    // the partly set record.
    EXPECT_EQ(renderer.draw_list, nullptr);
    fini(&renderer);
}

using Null_Backend_Test = Renderer_Test;

TEST_F(Null_Backend_Test, AWholeFrameRunsWithEveryTextureIdZero) {
    const Backend& b = *renderer.backend;
    const float clear[4] = {0, 0, 0, 1};
    const uint32_t size[2] = {640, 480};
    ASSERT_TRUE(b.begin(renderer.ctx, clear, size, true));

    Image image = create_image_blank(2, 2, Channel_Kind::RGBA);
    Texture_Result texture = b.texture_create(renderer.ctx, image, Texture_Filter::LINEAR, Texture_Wrap::CLAMP,
                                              "test", std::source_location::current());
    ASSERT_TRUE(texture.ok);
    ASSERT_NE(texture.texture, nullptr);
    b.texture_update(renderer.ctx, texture.texture, image);
    Texture_Id_Result id = b.texture_reference(renderer.ctx, texture.texture);
    EXPECT_TRUE(id.ok);
    // The null back end gives zero for every id and handle, even from texture_link with an
    // arbitrary 42.
    EXPECT_EQ(id.id, 0u);
    EXPECT_EQ(b.texture_handle(renderer.ctx, texture.texture), 0u);
    EXPECT_EQ(b.texture_link(renderer.ctx, 42).id, 0u);

    add_rect_textured(&renderer, id.id, {0, 0}, {4, 4}, {0, 0}, {1, 1}, {255, 255, 255, 255});
    sort_draw_commands(list());
    EXPECT_TRUE(b.end(renderer.ctx, list()));
    b.texture_destroy(renderer.ctx, texture.texture);
}

}  // namespace
}  // namespace tessel_renderer
