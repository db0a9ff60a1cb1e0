#pragma once

// The player's settings: four switches and the highlight texture, kept in the preferences and read by every part of
// the game. A change made by a screen is written here first and then announced as Data_SettingValueChanged_, so every
// handler of that event reads the new value. Main thread only.

#include <string>
#include <string_view>

namespace pv {

class UIConfigHelper {
public:
    static constexpr std::string_view ShakeSwitchStatus = "ShakeSwitchStatus";
    static constexpr std::string_view PlaySoundStatus = "PlaySoundStatus";
    static constexpr std::string_view IsAutoSwitchColorBlock = "AutoSwitchedColorBlock";
    static constexpr std::string_view PlayBMGStatus = "PlayBMGStatus";
    static constexpr std::string_view PaintHighlight = "_PaintHighlightTextureIndex";

    /// False on a device without a vibrator, whatever is stored.
    static bool GetVibrateSwitch();
    static void SetShakeSwitch(bool status);
    static bool GetSoundSwitch();
    static void SetSoundSwitch(bool status);
    static bool GetAutoSwitchStatus();
    static void SetAutoSwitchStatus(bool status);
    static bool GetBGMSwitch();
    static void SetBGMSwitch(bool status);

    /// Read by the paint engine when a picture starts, so a new value applies from the next picture.
    static int paintHighlightTextureIndex();
    static void SetPaintHighlightTextureIndex(int index);
    /// The name the analytics report for the stored index.
    static std::string GetHightlightTextureName();
    static std::string HightlightTextureName(int index);

    /// Fills the services' setting hooks and follows the sound switches: the sound effects and the music are turned
    /// on or off now, at the end of data loading and at every change. Called once at boot.
    static void Install();
    /// Applies both sound switches to the sound manager.
    static void ApplySoundSwitches();
};

} // namespace pv
