#pragma once

#include <gtest/gtest.h>

#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace engine::test {

/// A test on the real renderer: one GL context and Renderer per test program, made on first use and kept to the end.
class GpuTest : public ::testing::Test {
public:
    /// The folder of the engine's shader sources.
    static std::string ShaderFolder();
    /// Ends the shared context, for a test that makes its own (the host's); the next GpuTest makes a new one.
    static void ReleaseShared();

protected:
    void SetUp() override;
    void TearDown() override;

    /// A target cleared to transparent black, with a pixel projection over it.
    std::unique_ptr<RenderTarget> MakeTarget(int width, int height);
    /// The RGBA8 pixel at (x, y) of a read-back, row 0 at the bottom.
    static glm::u8vec4 PixelAt(const Bytes& pixels, int width, int x, int y);
};

} // namespace engine::test
