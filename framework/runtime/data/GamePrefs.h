#pragma once

#include <string>
#include <string_view>

namespace pv {

/// Typed preferences over the engine's store. Setters write only on the main thread (the thread that initialised
/// CAppStateCtrl, which the first setter starts when nothing did before); from any other thread they are dropped
/// without a word. Getters answer from any
/// thread, with the default for a missing key. Writing to disk is deferred: Save marks the store, RealSave (the data
/// saver, on pause and quit) writes it once however many Saves came before. A bool is stored as the int 1 or 0.
class GamePrefs {
public:
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// True only when the int under the key is 1.
    static bool GetBool(std::string_view key, bool defaultValue = false);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static void Save();
    /// Writes the store when Save was called since the last write; IsDirty stays set when writing failed.
    static void RealSave();
    static bool IsDirty();
};

} // namespace pv
