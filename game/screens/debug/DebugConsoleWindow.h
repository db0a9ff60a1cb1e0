#pragma once

// The in-game debug console, for testers only: it exists only when the game is started with the console switched on.
// A small button in a corner opens the console, which lists the debug options by category: information panels,
// actions and numbers with steppers. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class Button;
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

/// One row of the console, bound to one entry of the options (or a category header).
class DebugEntryRow : public engine::Component {
public:
    engine::Handle<engine::ui::Label> caption, value;
    engine::Handle<engine::ui::Button> button, minus, plus;
    int entryIndex = -1;

    /// Reads the entry's text or number again.
    void Refresh();
    void Bind(int index);
    void Describe(engine::Fields& fields) override;

private:
    void OnAction();
    void OnMinus();
    void OnPlus();
    void Step(int direction);
};

class DebugConsoleWindow : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Debug/DebugConsoleWindow.yaml";

    engine::Handle<engine::ui::RectTransform> list;
    engine::Handle<engine::ui::Button> closeBtn;

    /// The rows, in the order of the options' entries, category headers included.
    const std::vector<engine::Handle<DebugEntryRow>>& Rows() const { return m_Rows; }
    DebugEntryRow* RowOf(const std::string& displayName) const;
    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAndroidBackDown() override;
    void OnDestroyWindow() override;

private:
    void RefreshRows();
    void OnClose();

    std::vector<engine::Handle<DebugEntryRow>> m_Rows;
    int m_PropertyHandler = 0;
};

/// The corner button that opens the console.
class DebugConsoleButton : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Debug/DebugConsoleButton.yaml";

    engine::Handle<engine::ui::Button> openBtn;

    /// With the console switched on, the button appears once the game's data has loaded.
    static void Install(bool enabled);
    static bool Enabled() { return s_Enabled; }
    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInit() override;

private:
    void OnOpen();
    static inline bool s_Enabled = false;
};

} // namespace pv
