/*
 * Turns window callbacks into a list of strings that tests can compare. A window adds to it
 * through Record(), which also runs the callback a test has set for that hook, and
 * TakeWindowHooks() empties it. WindowTest installs a template loader that builds the test windows
 * from JSON and notes the names asked for; it has to be in place before Manager() first builds the
 * UI root. The record, the callbacks and the noted names are global to the test program, so state
 * can pass from one test to the next unless it is cleared.
 */
#pragma once

// Windows made for the tests: each records its hooks; an animated one holds its completions until the test lets them
// go. Their templates are a node with a canvas; the UI root is the game's packed one.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/TypeName.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Template.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/ui/windows/UIManager.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"
#include "tests/support/PackedTemplates.h"

namespace pv::test {

inline std::vector<std::string> g_WindowHooks;
inline std::map<std::string, std::function<void(BaseWindow&, const std::string& hook)>> g_OnHook;

// Hands over the record and leaves it empty, so the next call returns only what came later. Tests
// also call it and ignore the result, to drop the hooks of their preparations.
inline std::vector<std::string> TakeWindowHooks() {
    return std::exchange(g_WindowHooks, {});
}

/// Records "Name.Hook" for every hook; g_OnHook["Name.Hook"] runs inside it.
class RecordingWindow : public BaseWindow {
public:
    UIWindowProperty wanted;
    // The name from the last context data that was not null; a hook without data leaves it as it
    // was.
    std::string seenData;

protected:
    // The name comes from the object's dynamic type, so a PlainWindow writes "PlainWindow.Show"
    // although the code is in the base class. The entry is added before the callback runs, so
    // hooks set off by the callback follow it in the list. A callback must leave its own map entry
    // in place while it runs, because the call goes through that entry.
    void Record(const std::string& hook, const UIWindowContextData* data = nullptr) {
        const std::string name = std::string(engine::TypeNameOf(*this)) + "." + hook;
        g_WindowHooks.push_back(name);
        if (data) seenData = data->name;
        if (auto found = g_OnHook.find(name); found != g_OnHook.end()) found->second(*this, hook);
    }
    // Replaces the whole property with what the subclass wants; fields that Wanted() does not name
    // keep their defaults.
    void OnInitProperty(UIWindowProperty& property) override {
        property = Wanted();
        Record("InitProperty");
    }
    virtual UIWindowProperty Wanted() const { return {}; }
    void OnInit() override { Record("Init"); }
    void OnInitEnd() override { Record("InitEnd"); }
    void OnBeforeShow(const UIWindowContextData* d) override { Record("BeforeShow", d); }
    void OnShow(const UIWindowContextData* d) override { Record("Show", d); }
    void OnAfterShow(const UIWindowContextData* d) override { Record("AfterShow", d); }
    void OnBeforeHide(const UIWindowContextData* d) override { Record("BeforeHide", d); }
    void OnHide(const UIWindowContextData* d) override { Record("Hide", d); }
    void OnAfterHide(const UIWindowContextData* d) override { Record("AfterHide", d); }
    void OnClickBgMask() override { Record("ClickBgMask"); }
    void OnAndroidBackDown() override { Record("Back"); }
};

class PlainWindow : public RecordingWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/PlainWindow.yaml";
};
class OtherWindow : public RecordingWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/OtherWindow.yaml";
};
/// A pop-up with a dark mask.
class PopWindowA : public RecordingWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/PopWindowA.yaml";

protected:
    UIWindowProperty Wanted() const override {
        return {.windowType = UIWindowType::Popup, .bgMaskMode = UIWindowBgMaskMode::Black};
    }
};
// The counterpart of PopWindowA: its mask is fully transparent but still takes taps.
class PopWindowB : public RecordingWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/PopWindowB.yaml";

protected:
    UIWindowProperty Wanted() const override {
        return {.windowType = UIWindowType::Popup, .bgMaskMode = UIWindowBgMaskMode::Normal};
    }
};
/// A window that may never take the back key.
class ShyWindow : public RecordingWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/ShyWindow.yaml";

protected:
    UIWindowProperty Wanted() const override {
        return {.windowType = UIWindowType::Top, .allowBecomeTopWindow = false};
    }
};
/// Holds its animation completions in `pending` until the test calls them.
class AnimatedWindow : public RecordingWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/UI/Test/AnimatedWindow.yaml";
    // Completions stay here in order of arrival, even after they are called. A test can thus run
    // an outdated one by its index: enters[0] is still the first entry when a second has begun.
    std::vector<Action> enters, exits;
    void EnterAnimation(const UIWindowContextData*, Action onComplete) override { enters.push_back(onComplete); }
    void ExitAnimation(const UIWindowContextData*, Action onComplete) override { exits.push_back(onComplete); }
};
/// No template path: found by its full class name.
class UnnamedWindow : public RecordingWindow {};

/// A fresh game with the packed UI root on a 1080 x 1920 screen; the test windows' templates come from text.
class WindowTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_WindowHooks.clear();
        g_OnHook.clear();
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        UIManager::SetTemplateLoader([](const WindowClass& type, engine::Transform* parent) -> engine::Object* {
            const std::string name = UIResourceDefine::TemplateNameOfPath(type.packagePath);
            loadedNames.push_back(name);
            // The UI root and the framework's own windows come from the packed templates. Names
            // under "UI/Test/", and those beginning with "pv.", which classes without a path fall
            // back to, are built from the node below.
            if (!name.starts_with("UI/Test/") && !name.starts_with("pv."))
                return engine::Templates::Instantiate(name, parent);
            const engine::Json node = {
                {"name", type.className},
                {"rect", "stretch"},
                {"components", engine::Json::array({engine::Json{{"Canvas", {{"overrideSorting", true}}}},
                                                    "GraphicRaycaster", type.className})}};
            return engine::Templates::InstantiateJson(name, node, parent);
        });
    }
    void TearDown() override {
        UIManager::SetTemplateLoader({});
        engine::Templates::SetSource({});
        // Emptied before the base class tears down, so that a hook fired from there cannot run a
        // callback of the finished test.
        g_OnHook.clear();
        RuntimeTest::TearDown();
    }

    static UIManager& Manager() { return UIManager::Instance(); }

    // SetUp does not empty this list, so it can hold names from earlier tests; look at back()
    // right after a show.
    static inline std::vector<std::string> loadedNames;
};

} // namespace pv::test
