#pragma once

// The game's page of the debug console: three information panels (base, props, time) and the actions that toggle the
// two debug flags, set the hint count, add active days, open the ad network's debugger and play test ads. The console
// lists `Entries()` by category and learns of changed panels through `PropertyChanged`. Main thread, except that
// handlers may be added and removed from any thread.

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime/core/Singleton.h"

namespace pv {

class DebugOptions;

/// Called with the options and the name of the property that changed ("BasePanelInfo", ...).
using DebugOptionsPropertyChanged = std::function<void(DebugOptions* sender, const std::string& propertyName)>;

/// The handlers of a change notice. Adding and removing swap the whole list, so either is safe from any thread while
/// the main thread raises the notice.
class DebugOptionsPropertyChangedEvent {
public:
    /// Returns the id to remove the handler with.
    int Add(const DebugOptionsPropertyChanged& handler);
    void Remove(int id);
    void Invoke(DebugOptions* sender, const std::string& propertyName) const;

private:
    using Handlers = std::vector<std::pair<int, DebugOptionsPropertyChanged>>;
    std::atomic<std::shared_ptr<const Handlers>> m_Handlers{std::make_shared<const Handlers>()};
    std::atomic<int> m_NextId{1};
};

class DebugOptions : public Singleton<DebugOptions> {
    friend class Singleton<DebugOptions>;

public:
    static constexpr const char* CATEGORY_BASE = "「基础信息修改」";
    static constexpr const char* CATEGORY_PROP = "「游戏道具修改」";
    static constexpr const char* CATEGORY_DATE = "「时间信息修改」";
    static constexpr const char* CATEGORY_AD = "「播放广告」";
    static constexpr int kMaxHints = 10000;

    /// One entry of the page, in declaration order.
    struct Entry {
        enum class Kind { Text, Action, Number };
        Kind kind = Kind::Action;
        std::string category;
        std::string displayName;
        /// Text: the panel's text. Number: the value.
        std::function<std::string()> text;
        std::function<void()> action;
        std::function<int()> get;
        std::function<void(int)> set;
        int min = 0, max = 0, step = 1;
    };

    /// The one instance, made on first use.
    static DebugOptions& Current() { return Instance(); }

    using Singleton<DebugOptions>::Init;
    /// Refreshes the panels whenever data loading finishes and when `panelVisible` reports a newly shown console.
    void Init(const std::string& str);
    /// Tells the options that the console's panel was shown.
    void OnPanelVisible() { RefreshPanel(); }

    const std::string& BasePanelInfo() const { return mBasePanelString; }
    const std::string& PropPanelInfo() const { return mPropPanelString; }
    const std::string& TimePanelInfo() const { return mTimePanelString; }

    void OpenOrClosePaintAll();
    void ChangeTestServer();
    void ShowAdMediationDebugger();
    /// The hint count, set in steps of one ("1 Hint") or of a hundred ("100 Hint"); setting grants the difference.
    int OperateHintCount() const;
    void SetOperateHintCount(int value);
    int OperateHintCount_() const { return OperateHintCount(); }
    void SetOperateHintCount_(int value) { SetOperateHintCount(value); }
    void AddOneActiveDay();
    void AddTenActiveDay();
    void PlayRewardAD();
    void ShowInterstitialAD();

    void RefreshPanel();
    /// Raises PropertyChanged with the name when a handler is registered.
    void OnPropertyChanged(const std::string& propertyName);
    DebugOptionsPropertyChangedEvent PropertyChanged;

    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    using Panel = std::vector<std::pair<std::string, std::any>>;
    DebugOptions();
    static std::string PanelText(const Panel& panel);
    void SetPanelString(std::string& field, std::string text, const char* propertyName);

    Panel mBasePanelDict, mPropPanelDict, mTimePanelDict;
    std::string mBasePanelString, mPropPanelString, mTimePanelString;
    std::vector<Entry> m_Entries;
    bool m_Inited = false;
};

} // namespace pv
