/*
 * Checks material values, keywords and passes by drawing with a small test shader and comparing
 * the pixel read back. The fixture compiles that shader for each test, and the colour that comes
 * out tells which variant, pass or value was used. The shader library tests instead write sources
 * to a temporary folder and look at the captured log errors. Globals set by a test need no
 * undoing, since the base fixture resets them before and after it.
 */
#include "engine/render/Material.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "tests/engine/render/GpuTest.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

// Draws flat colour: red with RED, blue with BLUE, else `_Tint`; pass 1 inverts the source texture.
constexpr const char* kTintSource = R"(
#pragma keywords RED BLUE
#pragma passes 2
#pragma blend opaque
#ifdef VERTEX
uniform mat4 _MatrixVP;
in vec3 a_Position;
in vec2 a_UV;
out vec2 v_UV;
void main() { gl_Position = _MatrixVP * vec4(a_Position, 1.0); v_UV = a_UV; }
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform mat4 _Move;
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 fragColor;
void main() {
#if PASS == 1
    fragColor = vec4(1.0) - texture(_MainTex, v_UV);
#elif defined(RED)
    fragColor = vec4(1.0, 0.0, 0.0, 1.0);
#elif defined(BLUE)
    fragColor = vec4(0.0, 0.0, 1.0, 1.0);
#else
    fragColor = _Tint + _Move * vec4(0.0, 0.0, 0.0, 1.0) - vec4(0.0, 0.0, 0.0, 1.0);
#endif
}
#endif
)";

class MaterialTest : public GpuTest {
protected:
    void SetUp() override {
        // Compiling needs the GL context that the base makes, so the base runs first.
        GpuTest::SetUp();
        m_Shader = Shader::FromSource(kTintSource, "Test/Tint", "tint.glsl");
        ASSERT_TRUE(m_Shader);
    }

    // The colour a full-target quad comes out in.
    glm::u8vec4 Draw(const Material& material, int pass = 0, TextureRef texture = nullptr) {
        // The quad covers the whole target, so the pixel at (1, 1) lies inside it. With no texture
        // passed, pass 1 samples the material's own `_MainTex`.
        auto target = MakeTarget(4, 4);
        Drawer drawer;
        drawer.Begin(*target, Graphics::PixelProjection(4, 4));
        drawer.AddRect({.material = &material, .pass = pass, .texture = std::move(texture)}, {0, 0, 4, 4}, {0, 0, 1, 1},
                       {255, 255, 255, 255});
        drawer.End();
        return target->ReadPixel(1, 1);
    }

    // Materials are made from a raw pointer to this; as locals of a test body they end before the
    // fixture does.
    std::unique_ptr<Shader> m_Shader;
};

TEST_F(MaterialTest, KeywordsSelectVariantsAndGlobalsFillWhatTheMaterialLacks) {
    auto material = Material::Create(m_Shader.get());
    Material::SetGlobalVector("_Tint", {0, 1, 0, 1});
    // Nothing sets `_Move` here, so the alpha of 255 also needs an unset matrix to act as
    // identity: a zero matrix would give 1 + 0 - 1 = 0.
    EXPECT_EQ(Draw(*material), (glm::u8vec4{0, 255, 0, 255}));
    // The global green is still set; the material's own value wins over it.
    material->SetColor("_Tint", {1, 1, 0, 1});
    EXPECT_EQ(Draw(*material), (glm::u8vec4{255, 255, 0, 255}));

    material->EnableKeyword("RED");
    EXPECT_EQ(Draw(*material), (glm::u8vec4{255, 0, 0, 255}));
    // The shader tests RED before BLUE, so with RED left on the global BLUE would not show.
    material->DisableKeyword("RED");
    Material::EnableGlobalKeyword("BLUE");
    EXPECT_EQ(Draw(*material), (glm::u8vec4{0, 0, 255, 255}));
    // A keyword the shader does not declare selects nothing.
    Material::DisableGlobalKeyword("BLUE");
    material->EnableKeyword("GREEN");
    EXPECT_EQ(Draw(*material), (glm::u8vec4{255, 255, 0, 255}));
}

TEST_F(MaterialTest, GlobalMatricesReachEveryMaterial) {
    auto material = Material::Create(m_Shader.get());
    material->SetColor("_Tint", {0, 0, 0, 1});
    glm::mat4 move(1.0f);
    // Multiplying by (0, 0, 0, 1) picks out this fourth column. The shader then gives (0, 0, 0, 1)
    // + (0.5, 0, 0, 1) - (0, 0, 0, 1), a red of 0.5 * 255 = 127.5, which may round either way.
    move[3] = glm::vec4(0.5f, 0.0f, 0.0f, 1.0f);
    Material::SetGlobalMatrix("_Move", move);
    EXPECT_NEAR(Draw(*material).r, 128, 1);
}

TEST_F(MaterialTest, CopiesChangeIndependently) {
    auto material = Material::Create(m_Shader.get(), "Original");
    material->SetColor("_Tint", {1, 0, 1, 1});
    material->EnableKeyword("RED");
    auto copy = material->Copy();
    EXPECT_EQ(copy->Name(), "Original");
    EXPECT_TRUE(copy->IsKeywordEnabled("RED"));
    copy->DisableKeyword("RED");
    copy->SetColor("_Tint", {0, 1, 1, 1});
    EXPECT_TRUE(material->IsKeywordEnabled("RED"));
    EXPECT_EQ(material->GetVector("_Tint"), glm::vec4(1, 0, 1, 1));
    // The copy's tint shows only because RED is off in it; the keyword would hide `_Tint`.
    EXPECT_EQ(Draw(*copy), (glm::u8vec4{0, 255, 255, 255}));
}

TEST_F(MaterialTest, ADestroyedTextureReadsAsWhite) {
    auto material = Material::Create(m_Shader.get());
    auto source = Texture::Create(1, 1, TextureFormat::RGBA8);
    const std::uint8_t black[] = {0, 0, 0, 255};
    source->SetPixels(black);
    material->SetTexture("_MainTex", source.get());
    // Inverted opaque black: 1 - (0, 0, 0, 1) is white with zero alpha.
    EXPECT_EQ(Draw(*material, 1), (glm::u8vec4{255, 255, 255, 0}));
    // The material does not keep the texture alive, so this destroys it while the material still
    // has it set. White then stands in, and its inverse is zero in all four channels.
    source.reset();
    EXPECT_EQ(material->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(Draw(*material, 1), (glm::u8vec4{0, 0, 0, 0}));
}

TEST_F(MaterialTest, BlitRunsTheChosenPass) {
    auto material = Material::Create(m_Shader.get());
    auto source = Texture::Create(1, 1, TextureFormat::RGBA8);
    const std::uint8_t pixel[] = {255, 100, 0, 255};
    source->SetPixels(pixel);
    auto target = MakeTarget(2, 2);
    // The material has no texture of its own, so the inverted colour can only come from the
    // source: 255 - 100 = 155 in green.
    Graphics::Blit(*source, *target, material.get(), 1);
    EXPECT_EQ(target->ReadPixel(0, 0), (glm::u8vec4{0, 155, 255, 0}));
}

TEST_F(MaterialTest, BrokenShadersAreErrorsThatNameTheFile) {
    pv::test::LogCapture log;
    const std::vector<std::string>& errors = log.errors;
    // The process id keeps test programs that run at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("shaders-{}", ::getpid());
    std::filesystem::create_directories(folder / "Test");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // library reads it.
    std::ofstream(folder / "Test" / "Broken.glsl")
        << "#ifdef FRAGMENT\nout vec4 c; void main() { c = nope; }\n#endif\n"
           "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n";
    ShaderLibrary library;
    library.AddSearchPath(folder.string());
    EXPECT_EQ(library.Find("Test/Broken"), nullptr);
    EXPECT_EQ(library.Find("Test/Missing"), nullptr);
    EXPECT_EQ(library.Find("../Test/Broken"), nullptr);
    // Asked again, a broken shader is not compiled or reported again.
    EXPECT_EQ(library.Find("Test/Broken"), nullptr);
    // Removed before the assertion below, which would return early on failure and leave the folder
    // behind.
    std::filesystem::remove_all(folder);

    // One error for each of the three different names, in the order they were asked for; the
    // repeated one adds none.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find((folder / "Test" / "Broken.glsl").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("fragment"), std::string::npos);
    EXPECT_NE(errors[1].find("Test/Missing"), std::string::npos);
    EXPECT_EQ(Material::Create(static_cast<Shader*>(nullptr)), nullptr);
}

TEST_F(MaterialTest, ShadersShareTextThroughIncludesInsideTheirFolderOnly) {
    pv::test::LogCapture log;
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("shader-includes-{}", ::getpid());
    std::filesystem::create_directories(folder / "Test");
    // Includes are named from the search folder and without the extension: `Test/Vertex` finds
    // this file.
    std::ofstream(folder / "Test" / "Vertex.glslinc")
        << "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n";
    // This source has only a fragment part of its own, so it depends on the include for its vertex
    // part.
    std::ofstream(folder / "Test" / "Shared.glsl")
        << "#pragma include \"Test/Vertex\"\n#ifdef FRAGMENT\nout vec4 c; void main() { c = vec4(1.0); }\n#endif\n";
    std::ofstream(folder / "Test" / "Outside.glsl") << "#pragma include \"../Vertex\"\n";
    ShaderLibrary library;
    library.AddSearchPath(folder.string());
    EXPECT_NE(library.Find("Test/Shared"), nullptr);
    EXPECT_EQ(library.Find("Test/Outside"), nullptr);
    std::filesystem::remove_all(folder);
    // The single error belongs to the include that leaves the folder, so the shared shader loaded
    // without one.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cannot include '../Vertex'"), std::string::npos) << log.errors[0];
}

} // namespace
} // namespace engine::test
