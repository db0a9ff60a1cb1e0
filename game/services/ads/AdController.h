#pragma once

#include <any>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// The pause that keeps interstitials apart: every completed ad starts the main cooldown; the additional one is
/// asked for separately. Timers count game time (they stand still while the game is paused) and are not saved.
class AdCooldownControl : public engine::Component {
public:
    /// Seconds; 0 or less means no cooldown. Set by AdController.
    float cooldownTime_InterstitialAD = -1;
    bool m_IsInterstitialADInCooldown = false;
    float m_InterstitialADCooldownTimer = 0;
    float m_CooldownTime_InterstitialAD_AdditionalTimer = -1;
    bool m_IsInterstitialADInCooldown_Additional = false;

    void StartCooldown_InterstitialAD();
    void StartCooldown_InterstitialAD_Additional(float cooldownTime);
    /// True when neither cooldown runs: an interstitial may be shown.
    bool IsCooldown_InterstitialAD() const;
    void UpdateCooldown_InterstitialAD(float deltaTime);

protected:
    void Update() override;
};

/// Whether interstitials are allowed for this player and how long the pause between two is, from the finished
/// pictures and the remote settings. Main thread.
class AdController : public Singleton<AdController> {
public:
    struct IVPicCountCD {
        int count = 0;
        int cd = 0;
        bool operator==(const IVPicCountCD&) const = default;
    };

    bool AllowShowInterstitialAD() const;
    void CheckIVCoolDownTime();
    /// The table of "set_ad_cd_time": pairs "count,cd" joined by "|"; malformed pairs are skipped.
    static std::vector<IVPicCountCD> ParseCooldownTable(std::string_view text);

    int _CurrentFinishPicCount = 0;
    int _ivStartPicCount = 3;
    bool _ivStart2ndDay = true;
    int _ivCoolDownTime = 60;
    std::vector<IVPicCountCD> _cdConfig{{0, 60}, {18, 30}};

    void OnDataInitFinish(const std::any& = {});
    void OnPreFinishAllPaint(const std::any& = {});
    void OnRefreshServerConfig(const std::any& = {});

protected:
    void OnInit() override;
};

} // namespace pv
