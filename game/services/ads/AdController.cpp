/*
 * Decides from the finished pictures and the remote settings whether interstitials may appear, and
 * times the pauses between them. AdController keeps a count of finished pictures and a table of
 * cooldown lengths; game events for loaded data, a finished picture and refreshed settings make it
 * pick the matching row again. It writes the length into the AdCooldownControl that AdManager
 * owns, and that component runs the timers frame by frame.
 */
#include "game/services/ads/AdController.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "framework/runtime/util/StaticTools_parse.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/ads/AdManager.h"

namespace pv {

// ---- cooldown ----

void AdCooldownControl::StartCooldown_InterstitialAD() {
    // A start during a running cooldown begins the full length again, as the timer counts up from
    // 0.
    if (cooldownTime_InterstitialAD <= 0) return;
    m_IsInterstitialADInCooldown = true;
    m_InterstitialADCooldownTimer = 0;
}

// Overlapping requests never add up or shorten the pause: with 20 seconds left, a request for 5
// keeps 20 and one for 30 gives 30. This timer counts down, unlike the main one.
void AdCooldownControl::StartCooldown_InterstitialAD_Additional(float cooldownTime) {
    m_CooldownTime_InterstitialAD_AdditionalTimer =
        std::max(m_CooldownTime_InterstitialAD_AdditionalTimer, cooldownTime);
    if (m_CooldownTime_InterstitialAD_AdditionalTimer > 0) m_IsInterstitialADInCooldown_Additional = true;
}

bool AdCooldownControl::IsCooldown_InterstitialAD() const {
    return !m_IsInterstitialADInCooldown && !m_IsInterstitialADInCooldown_Additional;
}

void AdCooldownControl::UpdateCooldown_InterstitialAD(float deltaTime) {
    if (m_IsInterstitialADInCooldown) {
        // The length is read every frame: a shorter one set meanwhile ends a running cooldown sooner.
        if (cooldownTime_InterstitialAD <= 0) {
            m_IsInterstitialADInCooldown = false;
        } else {
            m_InterstitialADCooldownTimer += deltaTime;
            if (m_InterstitialADCooldownTimer >= cooldownTime_InterstitialAD) {
                m_IsInterstitialADInCooldown = false;
                m_InterstitialADCooldownTimer = 0;
            }
        }
    }
    if (m_IsInterstitialADInCooldown_Additional) {
        if (m_CooldownTime_InterstitialAD_AdditionalTimer <= 0) {
            m_IsInterstitialADInCooldown_Additional = false;
        } else {
            m_CooldownTime_InterstitialAD_AdditionalTimer -= deltaTime;
            if (m_CooldownTime_InterstitialAD_AdditionalTimer <= 0) m_IsInterstitialADInCooldown_Additional = false;
        }
    }
}

void AdCooldownControl::Update() {
    UpdateCooldown_InterstitialAD(engine::Time::deltaTime());
}

// ---- pacing ----

void AdController::OnInit() {
    GameEventManager::RegistEvent(GameEventType::LoadData_Finished,
                                  SingletonHandler<AdController>(&AdController::OnDataInitFinish));
    GameEventManager::RegistEvent(GameEventType::Paint_PreFinishAllPaint_,
                                  SingletonHandler<AdController>(&AdController::OnPreFinishAllPaint));
    GameEventManager::RegistEvent(GameEventType::Data_RefreshNetGlobalConfig,
                                  SingletonHandler<AdController>(&AdController::OnRefreshServerConfig));
}

// Either condition is enough. With the defaults, a player whose retention day count is 1 gets
// interstitials from the third finished picture on.
bool AdController::AllowShowInterstitialAD() const {
    return (_ivStart2ndDay && GlobalData::retentionDayCount() > 1) || _CurrentFinishPicCount >= _ivStartPicCount;
}

void AdController::CheckIVCoolDownTime() {
    // The rows are sorted by rising count, so the first match from the end is the highest one
    // reached: with the default table 17 pictures give 60 seconds and 18 give 30. If no row
    // matches, the earlier length stays.
    for (auto pair = _cdConfig.rbegin(); pair != _cdConfig.rend(); ++pair) {
        if (pair->count > _CurrentFinishPicCount) continue;
        _ivCoolDownTime = pair->cd;
        // Without a manager the length is kept in _ivCoolDownTime only.
        if (AdManager* ads = AdManager::InstanceNotAutoCreate())
            if (AdCooldownControl* cooldown = ads->CooldownControl())
                cooldown->cooldownTime_InterstitialAD = static_cast<float>(pair->cd);
        return;
    }
}

void AdController::OnDataInitFinish(const std::any&) {
    _CurrentFinishPicCount = Services::FinishedPictureCount();
    CheckIVCoolDownTime();
}

void AdController::OnPreFinishAllPaint(const std::any&) {
    // Counted up here instead of asking Services again; OnDataInitFinish sets the base.
    ++_CurrentFinishPicCount;
    CheckIVCoolDownTime();
}

std::vector<AdController::IVPicCountCD> AdController::ParseCooldownTable(std::string_view text) {
    std::vector<IVPicCountCD> table;
    for (std::string_view piece : engine::Split(text, '|')) {
        const auto parts = engine::Split(piece, ',');
        if (parts.size() != 2) continue;
        // A part that is no number becomes -1 and fails the check below. "0,60|x,5|18,0" leaves
        // just the row {0, 60}.
        const int count = engine::ParseInt(engine::Trim(parts[0])).value_or(-1);
        const int cd = engine::ParseInt(engine::Trim(parts[1])).value_or(-1);
        if (count >= 0 && cd > 0) table.push_back({count, cd});
    }
    // CheckIVCoolDownTime relies on this order, whatever order the setting has.
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.count < b.count; });
    return table;
}

void AdController::OnRefreshServerConfig(const std::any&) {
    if (const auto count = engine::ParseInt(engine::Trim(Services::RemoteConfig("set_pic_count_ad_show"))))
        _ivStartPicCount = *count;
    // Any value other than "B", a missing one included, turns the second-day condition off.
    _ivStart2ndDay = Services::RemoteConfig("test_inter_start_2nd_day") == "B";
    auto table = ParseCooldownTable(Services::RemoteConfig("set_ad_cd_time"));
    // A setting without a usable row keeps the table in force.
    if (table.empty()) return;
    _cdConfig = std::move(table);
    CheckIVCoolDownTime();
}

} // namespace pv
