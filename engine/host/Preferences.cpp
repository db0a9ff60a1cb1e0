/*
 * Holds the preferences as one JSON object in memory, with a dirty flag that says whether it
 * differs from the file. Open fills the object, the getters read it through Find, and the setters
 * go through Put, which raises the flag only for a real change. Save writes the whole object and
 * lowers the flag.
 */
#include "engine/host/Preferences.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Store {
    std::string path;
    // An empty object rather than null, so a store without keys is still saved as the object that
    // Open expects.
    Json values = Json::object();
    bool dirty = false;
};

Store s_Store;

const Json* Find(std::string_view key) {
    const auto found = s_Store.values.find(key);
    return found == s_Store.values.end() ? nullptr : &*found;
}

// A new key first gets a null slot, which equals no number or string, so its value is stored and
// marks the store dirty. Setting an equal value again causes no write.
void Put(std::string_view key, Json value) {
    auto& slot = s_Store.values[std::string(key)];
    if (slot == value) return;
    slot = std::move(value);
    s_Store.dirty = true;
}

} // namespace

void Preferences::Open(std::string path) {
    // Reset before reading, so each early return below leaves an empty, unchanged store that still
    // knows its path.
    s_Store = {};
    s_Store.path = std::move(path);
    const auto text = ReadText(s_Store.path);
    if (!text) return;
    const auto parsed = ParseJson(*text);
    if (!parsed || !parsed->is_object()) {
        Log::Error("Preferences {} are not a JSON object; starting empty", s_Store.path);
        return;
    }
    // Only the flat values the store writes itself are kept.
    for (const auto& [key, value] : parsed->items())
        if (value.is_number() || value.is_string()) s_Store.values[key] = value;
}

void Preferences::Close() {
    s_Store = {};
}

int Preferences::GetInt(std::string_view key, int fallback) {
    const Json* value = Find(key);
    // A stored 2.5 gives the fallback and is not truncated, whereas GetFloat accepts integers too.
    return value && value->is_number_integer() ? value->get<int>() : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) {
    const Json* value = Find(key);
    return value && value->is_number() ? ToFloat(*value) : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const Json* value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}
bool Preferences::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    if (s_Store.values.erase(std::string(key)) > 0) s_Store.dirty = true;
}

void Preferences::DeleteAll() {
    if (s_Store.values.empty()) return;
    s_Store.values = Json::object();
    s_Store.dirty = true;
}

bool Preferences::IsDirty() {
    return s_Store.dirty;
}

bool Preferences::Save() {
    // Without a path there is nowhere to write; this counts as success and leaves the dirty flag
    // alone.
    if (!s_Store.dirty || s_Store.path.empty()) return true;
    const std::string text = s_Store.values.dump(1, '\t');
    if (!WriteFileAtomic(s_Store.path, AsBytes(text))) {
        Log::Error("Preferences could not be written to {}", s_Store.path);
        return false;
    }
    // Lowered only after a successful write, so the next Save tries again after a failure.
    s_Store.dirty = false;
    return true;
}

} // namespace engine
