/*
 * Puts a lock and a main-thread rule in front of the engine's preference store. Setters called
 * from another thread return without storing or logging anything, while getters work from any
 * thread. Neither setting nor deleting marks the store dirty: the caller must call Save, which
 * only raises a flag, and RealSave then does the writing, so many requests cost one write.
 */
#include "framework/runtime/data/GamePrefs.h"

#include <atomic>
#include <mutex>

#include "engine/core/Singletons.h"
#include "engine/host/Preferences.h"
#include "framework/runtime/core/CAppStateCtrl.h"

namespace pv {
namespace {

// The engine's store belongs to the main thread; this lock lets getters on other threads read it safely.
std::recursive_mutex g_Lock;
// Atomic because Save and IsDirty use it without taking the lock.
std::atomic<bool> g_IsDirty = false;

// The first setter, at boot, comes before anything else has started the hub that knows the main thread.
bool OnMainThread() {
    if (!CAppStateCtrl::HasMainThread()) CAppStateCtrl::Instance();
    return CAppStateCtrl::IsMainThread();
}
// The comma expression registers the reset during static initialisation and yields true; the
// constant exists only for that effect.
[[maybe_unused]] const bool g_ResetRegistered = (engine::Singletons::AddReset([] { g_IsDirty = false; }), true);

} // namespace

void GamePrefs::SetInt(std::string_view key, int value) {
    if (!OnMainThread()) return;
    std::lock_guard lock(g_Lock);
    engine::Preferences::SetInt(key, value);
}

void GamePrefs::SetFloat(std::string_view key, float value) {
    if (!OnMainThread()) return;
    std::lock_guard lock(g_Lock);
    engine::Preferences::SetFloat(key, value);
}

void GamePrefs::SetString(std::string_view key, std::string_view value) {
    if (!OnMainThread()) return;
    std::lock_guard lock(g_Lock);
    engine::Preferences::SetString(key, value);
}

void GamePrefs::SetBool(std::string_view key, bool value) {
    // Stored as an integer, so SetInt's thread rule and lock apply here as well.
    SetInt(key, value ? 1 : 0);
}

int GamePrefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(g_Lock);
    return engine::Preferences::GetInt(key, defaultValue);
}

float GamePrefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(g_Lock);
    return engine::Preferences::GetFloat(key, defaultValue);
}

std::string GamePrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(g_Lock);
    return engine::Preferences::GetString(key, defaultValue);
}

bool GamePrefs::GetBool(std::string_view key, bool defaultValue) {
    // Only a stored 1 reads as true; any other integer, such as 2, reads as false.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool GamePrefs::HasKey(std::string_view key) {
    std::lock_guard lock(g_Lock);
    return engine::Preferences::HasKey(key);
}

void GamePrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(g_Lock);
    engine::Preferences::DeleteKey(key);
}

void GamePrefs::DeleteAll() {
    std::lock_guard lock(g_Lock);
    engine::Preferences::DeleteAll();
}

void GamePrefs::Save() {
    g_IsDirty = true;
}

void GamePrefs::RealSave() {
    if (!g_IsDirty) return;
    std::lock_guard lock(g_Lock);
    // The flag survives a failed write, so the next RealSave tries again.
    if (engine::Preferences::Save()) g_IsDirty = false;
}

bool GamePrefs::IsDirty() {
    return g_IsDirty;
}

} // namespace pv
