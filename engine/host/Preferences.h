#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The persistent preference store: one flat JSON object of numbers and strings in `prefs.json` in the data folder.
/// Changes stay in memory until Save, which the host calls on every pause and at exit; the file is replaced
/// atomically. A missing or broken file starts an empty store (a broken one is logged). Main thread only.
class Preferences {
public:
    /// Reads the store from this file; later saves go there.
    static void Open(std::string path);
    /// Forgets the file and every value (a fresh game in a test).
    static void Close();

    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes the file if anything changed since it was read or last written. False when writing failed (logged).
    static bool Save();
    static bool IsDirty();
};

} // namespace engine
