#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Dates.h"
#include "engine/core/JsonFwd.h"
#include "game/core/net/NetData.h"

namespace pv {

struct NetLoadResponse;

/// Reads API replies into their records. A value of the wrong type reads as the default; a record that cannot be read
/// gives none. Any thread.
class NetConfigDataJsonParser {
public:
    /// Fills the envelope from the reply text; leaves it as it is for an empty text or one that is no JSON object.
    static void ParseJsonToNetConfigDataResponse(std::string_view txt, NetLoadResponse& response);

    static std::shared_ptr<NetData_GroupConfig> ParseToGroupConfig(const engine::Json& json);
    static std::shared_ptr<NetData_LanguageConfig> ParseToLanaugeConfig(const engine::Json& json);
    static std::shared_ptr<NetData_GalleryPicList> ParseToGalleryPicList(const engine::Json& json);
    static std::shared_ptr<NetData_DailyPicList> ParseToDailyPicList(const engine::Json& json);
    /// None unless an object with a non-empty "picName".
    static bool ParseToBasePicture(const engine::Json& json, NetData_BasePicture& picture);
    static bool ParseToGalleryPicture(const engine::Json& json, NetData_GalleryPicture& picture);

    /// "yyyyMMdd" and anything after it, at midnight; false (and the field set to now) for a shorter text, parts that
    /// do not read, or a day that does not exist.
    static bool ParseStrToDateTime(std::string_view text, engine::DateTime& date);

    /// The value's text (strings as they are, numbers in decimal), or none when the key is missing or null.
    static std::optional<std::string> GetKeyStrValue(const engine::Json& json, std::string_view key);
    static int GetKeyIntValue(const engine::Json& json, std::string_view key, int defaultValue = 0);
    static bool GetKeyBoolValue(const engine::Json& json, std::string_view key, bool defaultValue = false);
    static float GetKeyFloatValue(const engine::Json& json, std::string_view key, float defaultValue = 0);
    static std::uint64_t GetKeyUlongValue(const engine::Json& json, std::string_view key,
                                          std::uint64_t defaultValue = 0);
    /// {md5, url} of one asset entry; empty unless the entry is an object.
    static AssetInfo GetPictureDataProperty(const engine::Json& assets, std::string_view key);

    /// A value as text: strings unchanged, other values as JSON.
    static std::string ValueText(const engine::Json& value);
};

} // namespace pv
