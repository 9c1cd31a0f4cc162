/*
 * Tests the pool of `TEXTURE_POOL_SIZE` entries and the frame's referenced slots. It checks
 * refusal when the pool is full and reuse of the lowest freed entry. It checks slot ids that start
 * at 2 and restart each frame, and links that last one frame and never delete the caller's
 * texture. It also checks that empty or short images are refused. Every texture made goes into
 * `made`, and TearDown destroys the ones that are not null before the fixture tears down the
 * renderer.
 */
#include <vector>

#include "gl_backend_fixture.h"

namespace tessel_renderer_gl {
namespace {

using namespace tessel_renderer;

class TexturePool : public Gl_Backend_Test {
protected:
    // A 1 x 1 single-channel texture; `ok` and a non-null texture must agree whether creation
    // succeeds or is refused.
    Texture* create() {
        Image image = create_image_blank(1, 1, Channel_Kind::R);
        Texture_Result r = backend().texture_create(renderer.ctx, image, Texture_Filter::LINEAR, Texture_Wrap::REPEAT,
                                                    "test", std::source_location::current());
        EXPECT_EQ(r.ok, r.texture != nullptr);
        return r.texture;
    }
    void destroy_all() {
        // Null entries are refused creations or textures a test has already destroyed.
        for (Texture* t : made)
            if (t != nullptr) backend().texture_destroy(renderer.ctx, t);
        made.clear();
    }
    void TearDown() override {
        // Must run before the base TearDown, which finishes the renderer whose `ctx`
        // `texture_destroy` needs.
        destroy_all();
        Gl_Backend_Test::TearDown();
    }
    std::vector<Texture*> made;
};

TEST_F(TexturePool, The129thTextureIsRefusedAndTheLowestFreedEntryReused) {
    for (size_t i = 0; i < TEXTURE_POOL_SIZE; ++i) {
        made.push_back(create());
        ASSERT_NE(made.back(), nullptr) << i;
    }
    // Every entry is taken, so one more is refused.
    EXPECT_EQ(create(), nullptr);

    Texture* fifth = made[5];
    uint32_t old_name = uint32_t(backend().texture_handle(renderer.ctx, fifth));
    backend().texture_destroy(renderer.ctx, made[9]);
    // Frees entries 9 and 5; the next create must take 5, the lower of the two.
    backend().texture_destroy(renderer.ctx, fifth);
    // Keeps TearDown from destroying entry 9 a second time.
    made[9] = nullptr;
    // The entry was owned, so freeing it deleted its GL texture.
    EXPECT_FALSE(glIsTexture(old_name));
    made[5] = create();
    // The same entry, and therefore the same `Texture*`, as before, now holding a new GL name.
    EXPECT_EQ(made[5], fifth);
    EXPECT_TRUE(glIsTexture(GLuint(backend().texture_handle(renderer.ctx, made[5]))));
}

TEST_F(TexturePool, SixteenTexturesFitAFrameAndTheSeventeenthGetsZero) {
    // Seventeen textures, one more than a frame can reference.
    for (int i = 0; i < 17; ++i) made.push_back(create());
    begin_frame();
    for (uint32_t i = 0; i < 16; ++i) {
        Texture_Id_Result r = backend().texture_reference(renderer.ctx, made[i]);
        EXPECT_TRUE(r.ok);
        // Ids count from 2: the k-th new reference in a frame gets k + 2.
        EXPECT_EQ(r.id, i + 2);
    }
    Texture_Id_Result seventeenth = backend().texture_reference(renderer.ctx, made[16]);
    EXPECT_FALSE(seventeenth.ok);
    EXPECT_EQ(seventeenth.id, 0u);
    // Texture 3 was the fourth referenced, so it keeps 3 + 2 = 5.
    EXPECT_EQ(backend().texture_reference(renderer.ctx, made[3]).id, 5u);  // again: the same id
    end_frame();

    begin_frame();
    EXPECT_EQ(backend().texture_reference(renderer.ctx, made[16]).id, 2u);  // ids restart each frame
    end_frame();
}

TEST_F(TexturePool, ALinkedTextureKeepsItsIdForTheFrameAndIsNeverDeleted) {
    GLuint external = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &external);
    glTextureStorage2D(external, 1, GL_RGBA8, 1, 1);
    made.push_back(create());

    begin_frame();
    EXPECT_EQ(backend().texture_reference(renderer.ctx, made[0]).id, 2u);
    // A link takes a pool entry that is not owned and references it. The second link finds that
    // entry by its name and gets the same id.
    Texture_Id_Result first = backend().texture_link(renderer.ctx, external);
    Texture_Id_Result second = backend().texture_link(renderer.ctx, external);
    EXPECT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.id, 3u);
    EXPECT_EQ(second.id, 3u);
    // Two entries: the owned texture and the link.
    EXPECT_EQ(state()->texture_pool.used.count(), 2u);
    end_frame();

    EXPECT_EQ(state()->texture_pool.used.count(), 1u);  // the link is gone, the owned texture stays
    EXPECT_TRUE(glIsTexture(external));
    begin_frame();
    // The first reference of the new frame, so it gets slot 2 again.
    EXPECT_EQ(backend().texture_link(renderer.ctx, external).id, 2u);
    end_frame();
    glDeleteTextures(1, &external);
}

TEST_F(TexturePool, ALinkThatFindsNoSlotLeavesNoEntryBehind) {
    for (int i = 0; i < 16; ++i) made.push_back(create());
    GLuint external = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &external);
    begin_frame();
    // Fills all 16 of the frame's slots.
    for (Texture* t : made) backend().texture_reference(renderer.ctx, t);
    // The link finds a free pool entry but no slot. The entry must be freed again, so the pool
    // still holds only the 16 owned textures.
    Texture_Id_Result link = backend().texture_link(renderer.ctx, external);
    EXPECT_FALSE(link.ok);
    EXPECT_EQ(link.id, 0u);
    EXPECT_EQ(state()->texture_pool.used.count(), 16u);
    end_frame();
    glDeleteTextures(1, &external);
}

TEST_F(TexturePool, ImagesWithoutPixelsOrTooFewBytesAreRefused) {
    // The refusals log errors, so TearDown must not fail on them.
    errors_expected = true;
    Image none;
    EXPECT_FALSE(backend()
                     .texture_create(renderer.ctx, none, Texture_Filter::LINEAR, Texture_Wrap::CLAMP, "empty",
                                     std::source_location::current())
                     .ok);
    EXPECT_TRUE(log.contains("Cannot create texture \"empty\" of 0 x 0")) << log.all();
    // The refused creation must not hold a pool entry.
    EXPECT_EQ(state()->texture_pool.used.count(), 0u);

    made.push_back(create());
    Image short_image = create_image_blank(1, 1, Channel_Kind::RGBA);
    // Two bytes, fewer than an RGBA texel holds.
    short_image.data.resize(2);
    backend().texture_update(renderer.ctx, made[0], short_image);
    EXPECT_TRUE(log.contains("Cannot upload an image of 1 x 1")) << log.all();
    for (size_t i = 0; i < log.lines.size(); ++i)
        EXPECT_FALSE(log.levels[i] == runtime::Log_Level::Error && log.lines[i].starts_with("source:")) << log.lines[i];
}

}  // namespace
}  // namespace tessel_renderer_gl
