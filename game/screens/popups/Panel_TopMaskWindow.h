#pragma once

// A full-screen mask above everything that swallows input while something must not be interrupted, with an optional
// loading indicator. Requests are counted: it stays until as many hides as shows have come, and the first show
// decides whether the indicator turns. Main thread only.

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine {
class Object;
}

namespace pv {

class Panel_TopMaskWindow : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Popup/Panel_TopMaskWindow.yaml";

    static void ShowView(bool _needLoading = false);
    static void HideView();
    static int Count() { return m_count; }

    engine::Handle<engine::Object> m_loading;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnDestroyWindow() override;

private:
    static inline int m_count = 0;
};

} // namespace pv
