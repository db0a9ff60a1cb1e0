#pragma once

#include <gtest/gtest.h>

#include "tests/framework/ui/UiScreenTest.h"

namespace pv::test {

/// The GL context and renderer of the paint tests that make textures: the program's one hidden context and the UI
/// tests' renderer on it. A second context would name its textures, buffers and programs with the numbers of the
/// first's, and whatever one test left made or bound in one context would then stand for something else in the other.
class PaintGpu {
public:
    static void Ensure() { ASSERT_TRUE(UiRenderer::Ensure()); }
};

} // namespace pv::test
