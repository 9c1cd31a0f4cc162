/*
 * Renders noise previews into a 256×64 RGBA32F target and checks properties of the pixels that do
 * not depend on the noise pattern itself. SetUp builds the three viewer programs, the target and a
 * 16-layer curve array. render runs render_noise_preview with a ten-entry parameter array and
 * reads the whole target back. The tests check that zero octaves give a uniform grey set by the
 * remaining parameters, that only the seed's low 16 bits change the image, and that zero scale or
 * amplitude still gives finite pixels.
 */
#include "fumorant2/simulator/noise_preview.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

constexpr uint32_t width = 256, height = 64;
constexpr uint32_t curve_width = 64, curve_layers = 16;

class NoisePreview : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Noise_Viewer, Program_Type::Noise_Viewer2,
                                     Program_Type::Noise_Force_Viewer}));
        target = *make_texture_chain({Texture_Name::Render, 1, Internal_Texture_Format::RGBA32F, false,
                                      Texture_Addressing_Mode::Clamp, {width, height, 0}, false});
        curves = *make_texture_chain({Texture_Name::Curve_Array_Texture, 1, Internal_Texture_Format::R32F, true,
                                      Texture_Addressing_Mode::Clamp, {curve_width, curve_layers, 0}, true});
        // Every layer a straight ramp through the texel centres, except layer 2, which is 0.25 flat.
        std::vector<float> texels;
        // Texel x of a ramp holds (x + 0.5) / 64, its own centre coordinate, so each ramp maps a
        // texel-centre coordinate to itself. Layer 2 maps everything to 0.25.
        for (uint32_t layer = 0; layer < curve_layers; ++layer)
            for (uint32_t x = 0; x < curve_width; ++x)
                texels.push_back(layer == 2 ? 0.25f : (float(x) + 0.5f) / float(curve_width));
        ASSERT_TRUE(texture_chain_update_data(curves, 0, curve_width, curve_layers, 0, std::as_bytes(std::span(texels))));
    }
    void TearDown() override {
        delete_texture_chain(target);
        delete_texture_chain(curves);
        release_programs(ctx);
    }
    std::vector<float> render(Noise_Preview_Type type, const std::array<float, 10>& p) {
        render_noise_preview(ctx, type, 1.5f, p, &curves, target);
        // The barrier makes the preview's image writes visible to the texture readback that
        // follows.
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        std::vector<float> texels(size_t(width * height) * 4);
        glGetTextureImage(GLuint(target.current_handle), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4), texels.data());
        return texels;
    }
    Context ctx;
    Texture_Swap_Chain target;
    Texture_Swap_Chain curves;
};

TEST_F(NoisePreview, NoOctavesGiveAUniformImage) {
    using T = Noise_Preview_Type;
    // With zero octaves the grey follows from the remaining parameters. Bias 0.2 gives (0.2 + 1) /
    // 2 = 0.6. For the force preview, the bias vector (0.3, 0.3, 0.3) has length 0.3·√3 = 0.9 /
    // √3, which is then mapped the same way.
    struct Case {
        const char* what;
        T type;
        std::array<float, 10> p;
        float grey;
    } cases[] = {
        //                                  seed oct lac gain amp bias  p6   p7   p8   p9
        {"grey of the bias", T::Noise, {{7, 0, 2, 0.5f, 1, 0.2f, 1, 10, 0, 0}}, 0.6f},
        {"shape edge at d = 0", T::Noise, {{7, 0, 2, 0.5f, 1, 0, 1, 10, 0, 1}}, 0.5f},
        {"inside the shape", T::Noise, {{7, 0, 2, 0.5f, 1, -0.5f, 1, 10, 0, 1}}, 1},
        {"final curve at 0.5", T::Curved_Noise, {{7, 0, 2, 0.5f, 1, 0, 1, 10, 0, 0}}, 0.5f},
        {"final curve of row 1", T::Curved_Noise, {{7, 0, 2, 0.5f, 1, 0, 1, 10, 1, 0}}, 0.25f},
        {"the bias alone", T::Force, {{7, 0, 2, 0.5f, 1, 0.3f, 0.3f, 0.3f, 1, 10}},
         (0.9f / std::sqrt(3.0f) + 1) * 0.5f},
    };
    for (const Case& c : cases) {
        std::vector<float> image = render(c.type, c.p);
        int wrong = 0;
        for (size_t i = 0; i < image.size(); i += 4)
            wrong += std::abs(image[i] - c.grey) > 1e-4f || image[i + 1] != image[i] || image[i + 3] != 1.0f;
        EXPECT_EQ(wrong, 0) << c.what << ": " << image[0];
    }
}

TEST_F(NoisePreview, OnlyTheLowSixteenBitsOfTheSeedCount) {
    for (Noise_Preview_Type type : {Noise_Preview_Type::Noise, Noise_Preview_Type::Curved_Noise, Noise_Preview_Type::Force}) {
        std::array<float, 10> p = {5, 3, 2, 0.5f, 1, 0, 0.5f, 8, 0, 0};
        // The force preview takes the matching values two slots later, after its three bias
        // components in slots 5 to 7.
        if (type == Noise_Preview_Type::Force) p = {5, 3, 2, 0.5f, 1, 0, 0, 0, 0.5f, 8};
        std::vector<float> a = render(type, p);
        // Adding 65536 changes only bits 16 and above, which must leave the image identical. Seed
        // 6 changes the low bits and must change the image.
        p[0] = 5 + 65536;
        EXPECT_EQ(render(type, p), a) << int(type);
        p[0] = 6;
        EXPECT_NE(render(type, p), a) << int(type);
    }
}

TEST_F(NoisePreview, AZeroScaleOrAmplitudeGivesFinitePixels) {
    using T = Noise_Preview_Type;
    struct Case {
        T type;
        std::array<float, 10> p;
    } cases[] = {
        {T::Noise, {{5, 3, 2, 0.5f, 1, 0, 0.5f, 0, 0, 0}}},
        {T::Curved_Noise, {{5, 3, 2, 0.5f, 1, 0, 0.5f, 0, 0, 0}}},
        {T::Force, {{5, 3, 2, 0.5f, 1, 0, 0, 0, 0.5f, 0}}},
        {T::Force, {{5, 3, 2, 0.5f, 0, 0.2f, 0, 0, 0.5f, 8}}},
    };
    // The cases zero the scale slot (p7 for noise, p9 for force) or, in the last case, force's
    // amplitude p4. Each must render with no NaN or infinity in any channel.
    for (const Case& c : cases) {
        int bad = 0;
        for (float v : render(c.type, c.p)) bad += !std::isfinite(v);
        EXPECT_EQ(bad, 0) << int(c.type) << " " << c.p[4];
    }
}

}  // namespace
}  // namespace fumorant_simulator
