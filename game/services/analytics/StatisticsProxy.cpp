/*
 * Keeps the saved play statistics and pushes totals from them as user properties. OnInit
 * subscribes the handlers, while OnParse or OnRemake supplies m_SaveData; until one of them has
 * run it is null, which the methods here check before reading it. OnLoadDataFinished and
 * OnPaintInitFinish raise the flags that tell OnTick which totals to add frame time to, and the
 * pause, quit and paint handlers send those totals. The per-picture methods share one list of
 * records, whose operateData bits remember the funnel steps already reported.
 */
#include "game/services/analytics/StatisticsProxy.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/CAppStateCtrl.h"
#include "framework/runtime/data/GamePrefs.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

// Both flags live in GamePrefs and not in StatisticsSaveData, so OnRemake does not clear them.
constexpr const char* kGroupIdSent = "has_send_user_groupid";
constexpr const char* kAttributionSent = "has_send_adjust_attribution";

using SetProperty = StatisticsHelper::SetProperty;

} // namespace

// The quoted names identify the values in the saved text, so a renamed one, odd spelling included,
// would no longer match data from earlier runs.
void StatisticsBasicsData::Describe(engine::Fields& fields) {
    fields("lanuchSecond_total", lanuchSecond_total);
    fields("paintTime_day", paintTime_day);
    fields("paintTime_day_startDate", paintTime_day_startDate);
    fields("paintSecond_total", paintSecond_total);
    fields("watchVideoCount_total", watchVideoCount_total);
    fields("watchInnerCount_total", watchInnerCount_total);
    fields("enterPaintCount_total", enterPaintCount_total);
    fields("enterPaintCount_day", enterPaintCount_day);
    fields("enterPaintCount_day_startDate", enterPaintCount_day_startDate);
    fields("finishPaintCount_total", finishPaintCount_total);
    fields("finishPaintCount_day", finishPaintCount_day);
    fields("finishPaintCount_day_startDate", finishPaintCount_day_startDate);
    fields("useHintCount_total", useHintCount_total);
    fields("useHintCount_once", useHintCount_once);
    fields("useHintCount_day", useHintCount_day);
    fields("useHintCount_day_startDate", useHintCount_day_startDate);
    fields("fbEventGetCount_total", fbEventGetCount_total);
}

void StatisticsImageData::Describe(engine::Fields& fields) {
    fields("picName", picName);
    fields("operateData", operateData);
    fields("paintTime", paintTime);
    fields("hintCount", hintCount);
}

void StatisticsSaveData::Describe(engine::Fields& fields) {
    BaseSaveData::Describe(fields);
    fields("basicsData", basicsData);
    fields("imageDatas", imageDatas);
}

// The pause and quit callbacks are taken off by id; the event handlers need no removal here
// because they are bound to m_Alive.
StatisticsProxy::~StatisticsProxy() {
    CAppStateCtrl::onPauseGame.Remove(m_PauseId);
    CAppStateCtrl::onApplicationWillQuitCallback.Remove(m_QuitId);
}

void StatisticsProxy::OnInit() {
    // Turns a member function into a handler tied to m_Alive, so that the event managers can hold
    // it without keeping a live call into a destroyed proxy.
    auto bound = [this](void (StatisticsProxy::*method)(const std::any&)) {
        return EventHandler::Bind(m_Alive, [this, method](const std::any& payload) { (this->*method)(payload); });
    };
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished, bound(&StatisticsProxy::OnLoadDataFinished));
    GameEventManager::RegistEvent(GameEventType::Data_RefreshNetGlobalConfig,
                                  bound(&StatisticsProxy::OnRefreshNetGlobalConfig));
    GameEventManager::RegistEvent(GameEventType::Data_AfterDeletePicture_,
                                  bound(&StatisticsProxy::OnAfterDeletePicture));
    GameEventManager::RegistEvent(GameEventType::Paint_InitFinish_, bound(&StatisticsProxy::OnPaintInitFinish));
    GameEventManager::RegistEvent(GameEventType::Paint_FinishAllPaint_, bound(&StatisticsProxy::OnFinishAllPaint));
    GameEventManager::RegistEvent(GameEventType::Paint_Exit_, bound(&StatisticsProxy::OnPaintExit));
    GameEventManager::RegistEvent(GameEventType::Data_SettingValueChanged_,
                                  bound(&StatisticsProxy::OnSettingValueChanged));
    GameEventManager::RegistEvent(GameEventType::Data_PropCountChanged_, bound(&StatisticsProxy::OnPropCountChanged));
    AppEventManager::RegistEvent(AppEventType::Tick_Update_, bound(&StatisticsProxy::OnTick));
    // The two app callbacks are plain lambdas without an EventHandler around them, so they carry
    // the ticket and test it themselves before using this.
    const engine::RequestToken::Ticket alive = m_Alive.Lifetime();
    m_PauseId = CAppStateCtrl::onPauseGame.Add([this, alive] {
        if (alive) OnPause();
    });
    m_QuitId = CAppStateCtrl::onApplicationWillQuitCallback.Add([this, alive] {
        if (alive) OnWillQuit();
    });
}

void StatisticsProxy::OnParse(const std::string& text) {
    m_SaveData = ParseSaveData<StatisticsSaveData>(text);
}

void StatisticsProxy::OnRemake() {
    m_SaveData = std::make_unique<StatisticsSaveData>();
}

// Finds the record by a linear search on the name. The pointer leads into the vector: a later call
// that adds a picture can move the records, and OnParse or OnRemake replaces them all, so use it
// at once and do not store it. The result is null for an empty name, before the save data exists,
// and for an unknown picture unless creation is asked for.
StatisticsImageData* StatisticsProxy::GetStatisticsImageData(const std::string& picName, bool createIfNotExist) {
    if (picName.empty() || !m_SaveData) return nullptr;
    auto& list = m_SaveData->imageDatas;
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& data) { return data.picName == picName; });
    if (at != list.end()) return &*at;
    if (!createIfNotExist) return nullptr;
    list.push_back({picName, 0, 0, 0});
    return &list.back();
}

// The enum number is the bit position. With show (1) and finish (7) reported, operateData is 2 +
// 128 = 130; shifted right by 7 it gives 1, so finish is found, while shifted by 5 it gives 4,
// whose lowest bit is 0, so start is not.
bool StatisticsProxy::IsPicExistOperation(const std::string& picName, StatisticsImageOperateType type) {
    const StatisticsImageData* data = GetStatisticsImageData(picName, false);
    return data && ((data->operateData >> static_cast<int>(type)) & 1);
}

// Adding a step twice leaves the same bit set. The positions are saved, so renumbering
// StatisticsImageOperateType would change what existing records mean.
void StatisticsProxy::AddPicOperation(const std::string& picName, StatisticsImageOperateType type) {
    if (StatisticsImageData* data = GetStatisticsImageData(picName, true)) {
        data->operateData |= std::int64_t{1} << static_cast<int>(type);
        MarkDirty();
    }
}

// An unknown picture counts as 0, and asking about it creates no record.
int StatisticsProxy::GetPicHintCount(const std::string& picName) {
    const StatisticsImageData* data = GetStatisticsImageData(picName, false);
    return data ? data->hintCount : 0;
}

void StatisticsProxy::AddPicHintCount(const std::string& picName, int addCount) {
    if (StatisticsImageData* data = GetStatisticsImageData(picName, true)) data->hintCount += addCount;
}

// Returns the picture's new total, not the part added: 30 followed by 12.5 returns 42.5. Without a
// record, for an empty name or before the data exists, it returns 0.
float StatisticsProxy::AddPicPiantTime(const std::string& picName, float addTime) {
    StatisticsImageData* data = GetStatisticsImageData(picName, true);
    if (!data) return 0;
    data->paintTime += addTime;
    return data->paintTime;
}

// Leaves operateData alone, so funnel steps reported before the reset still count as reported when
// the picture is painted again.
void StatisticsProxy::ResetPicGameData(const std::string& picName) {
    if (StatisticsImageData* data = GetStatisticsImageData(picName, false)) {
        data->paintTime = 0;
        data->hintCount = 0;
    }
}

void StatisticsProxy::OnLoadDataFinished(const std::any&) {
    // From here on OnTick counts time in the app; time before the data was loaded is not included.
    m_IsAppLaunch = true;
    SetProperty::UserGroupId(GlobalData::UserGroupId());
    SetProperty::TotalFinishPicCount(Services::FinishedPictureCount());
    SetProperty::TotalPropCount(StatisticsPropType::All);
    SetProperty::SettingValueChange(5);
    SDKManager* sdk = SDKManager::Instance();
    // The flag is set inside the answer, not when asking, so a run that gets no answer asks again
    // at the next start.
    if (sdk && !GamePrefs::GetBool(kAttributionSent)) {
        sdk->GetAttributionFromAdjust([](const engine::Json& attribution) {
            SetProperty::AdjustAttribution(attribution);
            GamePrefs::SetBool(kAttributionSent, true);
            GamePrefs::Save();
        });
    }
    if (sdk) sdk->CheckIsAllowNotification([](bool allowed) { SetProperty::NotificationStatus(allowed); });
    if (sdk) SetProperty::SystemFontSize(static_cast<int>(sdk->GetFontSize()));
    if (GlobalData::isNewUser) SetProperty::AppInstalled(SDKManager::CheckPackageList("CheckInstall"));
}

// The start already sends the group id from whatever settings it had. This sends it once more when
// remote settings arrive, and the stored flag keeps later refreshes, in this run or another, from
// repeating it.
void StatisticsProxy::OnRefreshNetGlobalConfig(const std::any&) {
    if (GamePrefs::GetBool(kGroupIdSent)) return;
    SetProperty::UserGroupId(GlobalData::UserGroupId());
    GamePrefs::SetBool(kGroupIdSent, true);
    GamePrefs::Save();
}

void StatisticsProxy::OnWillQuit() {
    if (m_SaveData) SetProperty::TotalSessionTime(m_SaveData->basicsData.lanuchSecond_total);
    SetProperty::TotalPropCount(StatisticsPropType::All);
    SetProperty::SettingValueChange(5);
}

void StatisticsProxy::OnPause() {
    if (m_SaveData) SetProperty::TotalSessionTime(m_SaveData->basicsData.lanuchSecond_total);
}

void StatisticsProxy::OnAfterDeletePicture(const std::any& payload) {
    if (const auto* args = std::any_cast<GameEventArgs::DeletePictureArgs>(&payload)) ResetPicGameData(args->picName);
}

void StatisticsProxy::OnPaintInitFinish(const std::any&) {
    m_IsInPainting = true;
}

void StatisticsProxy::OnFinishAllPaint(const std::any& payload) {
    // The cast serves purely as a type check: a payload of another type sends nothing.
    if (!std::any_cast<GameEventArgs::Paint_FinishAllPaint>(&payload)) return;
    if (m_SaveData) SetProperty::TotalPaintTime(m_SaveData->basicsData.paintSecond_total);
    SetProperty::TotalFinishPicCount(Services::FinishedPictureCount());
}

void StatisticsProxy::OnPaintExit(const std::any& payload) {
    // Cleared before the payload is looked at, so painting time stops counting whatever the event
    // carries.
    m_IsInPainting = false;
    const auto* exit = std::any_cast<GameEventArgs::Paint_Exit>(&payload);
    // A finished picture is left out because OnFinishAllPaint sends the painting total for it.
    if (exit && !exit->isFinishPaint && m_SaveData)
        SetProperty::TotalPaintTime(m_SaveData->basicsData.paintSecond_total);
}

void StatisticsProxy::OnSettingValueChanged(const std::any& payload) {
    if (const auto* args = std::any_cast<GameEventArgs::SettingValueChangedArgs>(&payload))
        SetProperty::SettingValueChange(static_cast<int>(args->settingType));
}

void StatisticsProxy::OnPropCountChanged(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::PropCountChangedArgs>(&payload);
    if (!args) return;
    for (const auto& change : args->changeList)
        SetProperty::PropCount(static_cast<StatisticsPropType>(change.type), change.count_new);
}

void StatisticsProxy::OnTick(const std::any& payload) {
    if (!m_isDone || !GlobalData::isInApp() || !m_SaveData) return;
    // The cast needs exactly a float; a double in the payload would give null and the frame would
    // not be counted.
    const auto* dt = std::any_cast<float>(&payload);
    if (!dt) return;
    // The two flags are independent, so painting time is also part of the app total. The sums must
    // stay double: near 600,000 seconds neighbouring floats are 0.0625 apart, and adding a 0.016
    // second frame would change nothing.
    if (m_IsAppLaunch) m_SaveData->basicsData.lanuchSecond_total += *dt;
    if (m_IsInPainting) m_SaveData->basicsData.paintSecond_total += *dt;
}

} // namespace pv
