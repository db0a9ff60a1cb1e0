/*
 * Holds the list of debug entries and the texts of three information panels, and tells listeners
 * when a text changes. The constructor fills the list once, wrapping member functions in callables
 * that the console runs without knowing this class. Operations that change game state end in
 * RefreshPanel, which reads the values again, rebuilds the texts and raises PropertyChanged for
 * those that differ. The handler list behind that notice is an immutable snapshot replaced as a
 * whole, so a raise in progress is not disturbed by Add or Remove.
 */
#include "game/screens/debug/DebugOptions.h"

#include <algorithm>

#include "engine/core/Dates.h"
#include "engine/core/Log.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/ads/AdManager.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

// The cast needs the exact stored type: a std::string, an int or a DateTime is shown, and anything
// else, a plain const char* included, becomes empty text. A date that cannot be formatted is empty
// too.
std::string ValueText(const std::any& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    if (const auto* number = std::any_cast<int>(&value)) return std::to_string(*number);
    if (const auto* date = std::any_cast<engine::DateTime>(&value))
        return engine::FormatDateTime(*date, "u").value_or("");
    return {};
}

// The test ads report only to the log; a failed display is an error line, which the error reporter picks up.
void OnTestAdFinish(bool success) {
    engine::Log::Info("debug ad finished: {}", success);
}

void OnTestAdFailed(const AppEventArgs::Ad_Fail_Event& failure) {
    engine::Log::Error("debug ad failed to display: {}", failure.errorMessage);
}

} // namespace

// The order of the calls at the end is the order of the console's rows, and rows refer to entries
// by index. Keep the entries of a category together, since the console starts a new header at each
// change of category.
DebugOptions::DebugOptions() {
    using Kind = Entry::Kind;
    const auto action = [this](const char* category, std::string name, void (DebugOptions::*method)()) {
        Entry entry;
        entry.kind = Kind::Action;
        entry.category = category;
        entry.displayName = std::move(name);
        // The callable keeps this and the member pointer by value, so it outlives the helper
        // lambda; it is valid as long as the options object that owns the entry.
        entry.action = [this, method] { (this->*method)(); };
        m_Entries.push_back(std::move(entry));
    };
    const auto panel = [this](const char* category, std::string name,
                              const std::string& (DebugOptions::*getter)() const) {
        Entry entry;
        entry.kind = Kind::Text;
        entry.category = category;
        entry.displayName = std::move(name);
        // The getter returns a reference, but the lambda's deduced return type is a value, so the
        // caller gets its own copy of the text.
        entry.text = [this, getter] { return (this->*getter)(); };
        m_Entries.push_back(std::move(entry));
    };
    const auto hints = [this](std::string name, int step, int (DebugOptions::*getter)() const,
                              void (DebugOptions::*setter)(int)) {
        Entry entry;
        entry.kind = Kind::Number;
        entry.category = CATEGORY_PROP;
        entry.displayName = std::move(name);
        entry.get = [this, getter] { return (this->*getter)(); };
        entry.set = [this, setter](int value) { (this->*setter)(value); };
        // The minimum stays at its default of 0, which gives the console a range of 0 to kMaxHints
        // for both hint entries.
        entry.max = kMaxHints;
        entry.step = step;
        m_Entries.push_back(std::move(entry));
    };
    panel(CATEGORY_BASE, "<--------------基础信息面板-------------->", &DebugOptions::BasePanelInfo);
    action(CATEGORY_BASE, "开启或关闭PaintAll", &DebugOptions::OpenOrClosePaintAll);
    action(CATEGORY_BASE, "切换服务器", &DebugOptions::ChangeTestServer);
    action(CATEGORY_BASE, "Mediation Debugger", &DebugOptions::ShowAdMediationDebugger);
    panel(CATEGORY_PROP, "<--------------道具信息面板-------------->", &DebugOptions::PropPanelInfo);
    hints("1 Hint", 1, &DebugOptions::OperateHintCount, &DebugOptions::SetOperateHintCount);
    hints("100 Hint", 100, &DebugOptions::OperateHintCount_, &DebugOptions::SetOperateHintCount_);
    panel(CATEGORY_DATE, "<-------------时间信息面板-------------->", &DebugOptions::TimePanelInfo);
    action(CATEGORY_DATE, "活跃天数加1天", &DebugOptions::AddOneActiveDay);
    action(CATEGORY_DATE, "活跃天数加10天", &DebugOptions::AddTenActiveDay);
    action(CATEGORY_AD, "激励视频", &DebugOptions::PlayRewardAD);
    action(CATEGORY_AD, "插屏", &DebugOptions::ShowInterstitialAD);
}

void DebugOptions::Init(const std::string&) {
    // Repeated calls must not register the handler twice; the corner button calls Init each time a
    // data load finishes.
    if (m_Inited) return;
    m_Inited = true;
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished, EventHandler([](const std::any&) {
                                      if (DebugOptions* options = InstanceNotAutoCreate()) options->RefreshPanel();
                                  }));
}

void DebugOptions::OpenOrClosePaintAll() {
    GlobalData::SetHideDebugFlag(!GlobalData::HideDebugFlag());
    RefreshPanel();
}

void DebugOptions::ChangeTestServer() {
    CAppStateCtrl::SetDebugPic(!CAppStateCtrl::DebugPic());
    RefreshPanel();
}

void DebugOptions::ShowAdMediationDebugger() {
    AdManager::Instance().ShowMediationDebugger();
}

int DebugOptions::OperateHintCount() const {
    return DataHelper::GetPropCount(PropType::Hint);
}

void DebugOptions::SetOperateHintCount(int value) {
    value = std::clamp(value, 0, kMaxHints);
    // The store takes a difference, not a total. With 30 hints, a request for -70 is clamped to 0
    // and adds -30; with 250 hints, a request for 350 adds 100.
    DataHelper::AddPropCount(PropType::Hint, value - OperateHintCount(), PropChangedReason::Editor, false, false);
    RefreshPanel();
}

void DebugOptions::AddOneActiveDay() {
    GlobalData::SetActiveDayCount(GlobalData::activeDayCount() + 1);
    RefreshPanel();
}

void DebugOptions::AddTenActiveDay() {
    GlobalData::SetActiveDayCount(GlobalData::activeDayCount() + 10);
    RefreshPanel();
}

void DebugOptions::PlayRewardAD() {
    AdManager::Instance().WatchVideoAD(&OnTestAdFinish, &OnTestAdFailed);
}

void DebugOptions::ShowInterstitialAD() {
    AdManager::Instance().ShowInterstitialAD(&OnTestAdFinish, &OnTestAdFailed);
}

// Reads the current values into the three lists, then turns them into text. It is cheap to call
// after a change, because SetPanelString stays silent when the text is the same.
void DebugOptions::RefreshPanel() {
    SDKManager* sdk = SDKManager::Instance();
    // Literals are wrapped in std::string because ValueText would show a const char* as nothing.
    // The SDK may be absent, in which case its two values stay empty.
    mBasePanelDict = {{"PaintAll 调试面板", std::string(GlobalData::HideDebugFlag() ? "关闭" : "开启")},
                      {"系统语言：", DataHelper::GetCurrentLanguage()},
                      {"分组id：", GlobalData::UserGroupId()},
                      {"服务器：", std::string(CAppStateCtrl::DebugPic() ? "普通测试服" : "预发布服")},
                      {"ZKID：", sdk ? sdk->Zkid() : std::string()},
                      {"SDKUID：", sdk ? sdk->GetSDKUserID() : std::string()}};
    // Looks for an existing clock without creating one; until there is one, the time line shows
    // its label with no value.
    TimeManager* clock = TimeManager::InstanceNotAutoCreate();
    mPropPanelDict = {{"Hint Count：", OperateHintCount()},
                      {"当前时间：", clock ? std::any(clock->GetTime()) : std::any(std::string())}};
    mTimePanelDict = {{"活跃日期：", GlobalData::activeDayCount()}};
    // Handlers run inside each call, so during the first notice the other two texts may still be
    // old. A listener that reads all three is right again after the last notice raised.
    SetPanelString(mBasePanelString, PanelText(mBasePanelDict), "BasePanelInfo");
    SetPanelString(mPropPanelString, PanelText(mPropPanelDict), "PropPanelInfo");
    SetPanelString(mTimePanelString, PanelText(mTimePanelDict), "TimePanelInfo");
}

// Joins label and value with nothing between them, so a separator has to be part of the key. A
// hint count of 5 gives "Hint Count：5", and the line break goes between pairs, with none at the
// end.
std::string DebugOptions::PanelText(const Panel& panel) {
    std::string text;
    for (const auto& [key, value] : panel) {
        if (!text.empty()) text += '\n';
        text += key + ValueText(value);
    }
    return text;
}

void DebugOptions::SetPanelString(std::string& field, std::string text, const char* propertyName) {
    if (field == text) return;
    // The field is stored before the notice, so a handler that reads the panel back gets the new
    // text.
    field = std::move(text);
    OnPropertyChanged(propertyName);
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    PropertyChanged.Invoke(this, propertyName);
}

void DebugOptionsPropertyChangedEvent::Invoke(DebugOptions* sender, const std::string& propertyName) const {
    // The snapshot keeps the handlers alive for the whole loop. A handler added meanwhile waits
    // for the next raise, and one removed meanwhile may still be called this time.
    const std::shared_ptr<const Handlers> handlers = m_Handlers.load();
    for (const auto& [id, handler] : *handlers)
        if (handler) handler(sender, propertyName);
}

int DebugOptionsPropertyChangedEvent::Add(const DebugOptionsPropertyChanged& handler) {
    // Ids start at 1, so the console's initial m_PropertyHandler of 0 matches no handler if it is
    // removed before being set.
    const int id = m_NextId.fetch_add(1);
    std::shared_ptr<const Handlers> current = m_Handlers.load();
    for (;;) {
        auto next = std::make_shared<Handlers>(*current);
        next->emplace_back(id, handler);
        // When another thread has swapped the list first, or the weak exchange fails spuriously,
        // current receives the present list and the copy is made again from it, so no other change
        // is lost.
        if (m_Handlers.compare_exchange_weak(current, std::shared_ptr<const Handlers>(std::move(next)))) return id;
    }
}

// Uses the same copy-and-swap loop as Add. An unknown id removes nothing and is no error.
void DebugOptionsPropertyChangedEvent::Remove(int id) {
    std::shared_ptr<const Handlers> current = m_Handlers.load();
    for (;;) {
        auto next = std::make_shared<Handlers>(*current);
        std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
        if (m_Handlers.compare_exchange_weak(current, std::shared_ptr<const Handlers>(std::move(next)))) return;
    }
}

} // namespace pv
