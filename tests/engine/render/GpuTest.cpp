/*
 * Holds one hidden GL context and Renderer in a static that the first SetUp fills and later tests
 * reuse. Each SetUp also clears the render statistics and the material globals, so a test does not
 * start with values left by the one before. ReleaseShared or the environment's TearDown empties
 * the static, and the next SetUp builds both again.
 */
#include "tests/engine/render/GpuTest.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/host/GlContext.h"
#include "engine/render/RenderStats.h"
#include "tests/support/SourceTree.h"

namespace engine::test {

namespace {

// Members are destroyed in reverse order, so the renderer goes while its context still exists.
struct Gpu {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<Renderer> renderer;
};

std::unique_ptr<Gpu> s_Gpu;

// Ends the shared context after the last test, while the program can still make GL calls.
class GpuEnvironment : public ::testing::Environment {
public:
    void TearDown() override { s_Gpu.reset(); }
};

[[maybe_unused]] const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new GpuEnvironment);

} // namespace

std::string GpuTest::ShaderFolder() {
    return pv::test::SourcePath("assets/shaders");
}

void GpuTest::ReleaseShared() {
    s_Gpu.reset();
}

void GpuTest::SetUp() {
    if (!s_Gpu) {
        s_Gpu = std::make_unique<Gpu>();
        std::string error;
        s_Gpu->context = GlContext::Create({.width = 64, .height = 64, .hidden = true}, error);
        ASSERT_TRUE(s_Gpu->context) << error;
        s_Gpu->renderer = std::make_unique<Renderer>(Renderer::Settings{{ShaderFolder()}});
    }
    RenderStats::Reset();
    Material::ResetGlobals();
}

void GpuTest::TearDown() {
    Material::ResetGlobals();
}

std::unique_ptr<RenderTarget> GpuTest::MakeTarget(int width, int height) {
    auto target = RenderTarget::Create(width, height);
    target->Clear({0, 0, 0, 0});
    return target;
}

glm::u8vec4 GpuTest::PixelAt(const Bytes& pixels, int width, int x, int y) {
    // Rows are tightly packed at four bytes a pixel: with width 64, pixel (2, 1) starts at (64 +
    // 2) * 4 = 264.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

} // namespace engine::test
