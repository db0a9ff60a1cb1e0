#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/host/GlContext.h"
#include "engine/render/Renderer.h"

namespace pv::test {

/// One hidden GL context and renderer for the paint tests that make textures, made on first use and ended after the
/// last test, while the program can still make GL calls.
class PaintGpu : public ::testing::Environment {
public:
    static void Ensure() {
        if (s_Context) return;
        std::string error;
        s_Context = engine::GlContext::Create({.width = 64, .height = 64, .hidden = true}, error);
        ASSERT_TRUE(s_Context) << error;
        const char* source = std::getenv("PRISMVALE_SOURCE_DIR");
        s_Renderer = std::make_unique<engine::Renderer>(
            engine::Renderer::Settings{{std::string(source ? source : ".") + "/assets/shaders"}});
    }
    void TearDown() override {
        s_Renderer.reset();
        s_Context.reset();
    }

private:
    static inline std::unique_ptr<engine::GlContext> s_Context;
    static inline std::unique_ptr<engine::Renderer> s_Renderer;
};

inline const auto* g_PaintGpuEnvironment = ::testing::AddGlobalTestEnvironment(new PaintGpu);

} // namespace pv::test
