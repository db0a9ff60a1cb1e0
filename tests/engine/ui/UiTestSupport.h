#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Singletons.h"
#include "engine/host/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/GpuTest.h"

namespace engine::test {

using namespace engine::ui;

/// A fresh scene on the real renderer, with a screen of its own and the UI's drawer in place.
class UiTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        Singletons::Shutdown();
        Input::Reset();
        m_Screen = MakeTarget(kWidth, kHeight);
        Screen::Set(m_Screen.get(), {kWidth, kHeight});
        Camera::SetScreenSize({kWidth, kHeight});
        CanvasDrawing::Install();
    }
    void TearDown() override {
        Singletons::Shutdown();
        Input::Reset();
        Screen::Set(nullptr, {0, 0});
        GpuTest::TearDown();
    }

    static constexpr int kWidth = 540, kHeight = 960;

    /// An overlay canvas at the root, in screen pixels, that takes pointer hits.
    static Object* MakeCanvas(const char* name = "Canvas") {
        Object* object = Object::CreateWith<RectTransform>(name);
        object->AddComponent<Canvas>();
        object->AddComponent<GraphicRaycaster>();
        return object;
    }
    /// A UI object under `parent`: centred at `at` (from the parent's centre), `size` units.
    static Object* MakeRect(const char* name, Object* parent, glm::vec2 at, glm::vec2 size) {
        Object* object = Object::CreateWith<RectTransform>(name, &parent->transform());
        auto& rect = Rect(object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(at);
        return object;
    }
    static RectTransform& Rect(Object* object) { return static_cast<RectTransform&>(object->transform()); }

    static void Step(int frames = 1) {
        // What the host does in the input step.
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            FrameLoop::Step(1.0f / 60);
        }
    }
    /// A finger that goes down, moves through `path` one frame a point, and lifts at the last point.
    static void Gesture(int finger, std::vector<glm::vec2> path) {
        Input::Queue(finger, TouchChange::Down, path.front());
        Step();
        for (std::size_t i = 1; i < path.size(); ++i) {
            Input::Queue(finger, TouchChange::Move, path[i]);
            Step();
        }
        Input::Queue(finger, TouchChange::Up, path.back());
        Step(2);
    }
    static void Tap(glm::vec2 at) { Gesture(0, {at}); }

    std::unique_ptr<RenderTarget> m_Screen;
};

} // namespace engine::test
