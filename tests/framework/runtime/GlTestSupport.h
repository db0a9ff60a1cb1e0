#pragma once

#include <memory>
#include <string>

#include "engine/host/GlContext.h"

namespace pv::test {

/// Textures need a GL context: one hidden context for the whole test program, made on first use and kept.
inline bool EnsureGlContext() {
    static std::unique_ptr<engine::GlContext> context = [] {
        std::string error;
        return engine::GlContext::Create({.width = 16, .height = 16, .hidden = true}, error);
    }();
    return context != nullptr;
}

} // namespace pv::test
