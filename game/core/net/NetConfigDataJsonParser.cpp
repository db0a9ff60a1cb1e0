/*
 * Turns the JSON text of API replies into the records of NetData.h. The envelope is read first,
 * into a NetLoadResponse whose data part is kept as JSON; the ParseTo methods later read that part
 * into a config or a page of pictures. They are built on the key readers, which share Find and
 * ReadInteger and fall back to a default, so a bad field costs that field and not the record. A
 * picture is refused only for its name or for not being an object, and a page goes on without it.
 * Nothing is kept between calls.
 */
#include "game/core/net/NetConfigDataJsonParser.h"

#include <chrono>
#include <limits>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "game/core/net/NetHelper.h"

namespace pv {
namespace {

// Bounds how much of a reply, or of a refused picture name, goes into an error line.
constexpr std::size_t kLoggedReplyChars = 512;

// A null value counts as a missing key, so callers need one test for both. The pointer leads into
// the given JSON and is valid only as long as that JSON lives unchanged.
const engine::Json* Find(const engine::Json& json, std::string_view key) {
    if (!json.is_object()) return nullptr;
    auto found = json.find(key);
    if (found == json.end() || found->is_null()) return nullptr;
    return &*found;
}

// Gives a number only when it fits T, so nothing is wrapped or cut. For int, 2147483647 is read
// and 2147483648 gives none. A number with a fraction part in the JSON, even 3.0, is no integer
// here and gives none as well.
template <class T>
std::optional<T> ReadInteger(const engine::Json& value) {
    if (value.is_number_integer()) {
        // Unsigned values are handled apart because one above the int64 maximum would turn
        // negative if it were read as int64.
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(number);
        }
        auto number = value.get<std::int64_t>();
        // Both bounds are compared without mixing signs: the lower one as int64, the upper one as
        // uint64 and for positive numbers alone. With T = uint64 the lower bound is 0, so -1 is
        // refused instead of becoming a huge number.
        if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (number > 0 &&
             static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return std::nullopt;
        return static_cast<T>(number);
    }
    // Numbers sent as strings are accepted too, with blanks around them trimmed first.
    if (value.is_string()) return engine::ParseNumber<T>(engine::Trim(value.get<std::string>()));
    return std::nullopt;
}

} // namespace

std::string NetConfigDataJsonParser::ValueText(const engine::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

std::optional<std::string> NetConfigDataJsonParser::GetKeyStrValue(const engine::Json& json, std::string_view key) {
    const engine::Json* value = Find(json, key);
    if (!value) return std::nullopt;
    return ValueText(*value);
}

int NetConfigDataJsonParser::GetKeyIntValue(const engine::Json& json, std::string_view key, int defaultValue) {
    const engine::Json* value = Find(json, key);
    if (!value) return defaultValue;
    return ReadInteger<int>(*value).value_or(defaultValue);
}

bool NetConfigDataJsonParser::GetKeyBoolValue(const engine::Json& json, std::string_view key, bool defaultValue) {
    const engine::Json* value = Find(json, key);
    if (!value) return defaultValue;
    // Only a JSON boolean or the words true and false, in any case, are understood. A number such
    // as 1, or the string "1", gives the default.
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (engine::EqualsIgnoreCase(text, "true")) return true;
        if (engine::EqualsIgnoreCase(text, "false")) return false;
    }
    return defaultValue;
}

float NetConfigDataJsonParser::GetKeyFloatValue(const engine::Json& json, std::string_view key, float defaultValue) {
    const engine::Json* value = Find(json, key);
    if (!value) return defaultValue;
    if (value->is_number()) return engine::ToFloat(*value);
    if (value->is_string()) return engine::ParseFloat(value->get<std::string>()).value_or(defaultValue);
    return defaultValue;
}

std::uint64_t NetConfigDataJsonParser::GetKeyUlongValue(const engine::Json& json, std::string_view key,
                                                        std::uint64_t defaultValue) {
    const engine::Json* value = Find(json, key);
    if (!value) return defaultValue;
    return ReadInteger<std::uint64_t>(*value).value_or(defaultValue);
}

// The two parts are read independently, so an entry with a url and no md5 gives an AssetInfo with
// just the url. Callers test each part by itself.
AssetInfo NetConfigDataJsonParser::GetPictureDataProperty(const engine::Json& assets, std::string_view key) {
    AssetInfo info;
    const engine::Json* entry = Find(assets, key);
    if (!entry || !entry->is_object()) return info;
    info.md5 = GetKeyStrValue(*entry, "md5").value_or("");
    info.url = GetKeyStrValue(*entry, "url").value_or("");
    return info;
}

// Writes only the parts that the reply brings, so what the caller set beforehand stays for the
// rest. There is no return value: after a text that cannot be read, response.data is simply
// unchanged.
void NetConfigDataJsonParser::ParseJsonToNetConfigDataResponse(std::string_view txt, NetLoadResponse& response) {
    if (txt.empty()) return;
    auto json = engine::ParseJson(txt);
    if (!json || !json->is_object()) {
        engine::Log::Error("json 解析失败：responseString={} \n err:{}", txt.substr(0, kLoggedReplyChars),
                           json ? "not an object" : "not JSON");
        return;
    }
    // Only a JSON integer within int32 replaces the code. A missing code, or one sent as a string,
    // leaves the caller's value; NetHelper presets -1, which its CheckData takes as no error.
    if (auto code = json->find("errorCode"); code != json->end() && code->is_number_integer()) {
        if (auto value = ReadInteger<std::int32_t>(*code)) response.error_code = *value;
    }
    if (auto message = GetKeyStrValue(*json, "errorMsg")) response.error_msg = *message;
    // A null "data" is stored as well, so the pointer can be set while the JSON behind it is null.
    // Readers have to test both, as NetHelper::CheckData does.
    if (auto data = json->find("data"); data != json->end()) response.data = std::make_shared<engine::Json>(*data);
    if (const engine::Json* time = Find(*json, "utcTime"))
        response.utcTime = ReadInteger<std::uint64_t>(*time).value_or(0);
    // The key alone sets the flag: this uses find and not Find, so a null or unreadable time gives
    // a valid flag with the time 0.
    if (auto mtime = json->find("utcMTime"); mtime != json->end()) {
        response.isUtcMTimeValid = true;
        response.utcMTime = ReadInteger<std::int64_t>(*mtime).value_or(0);
    }
    if (auto cost = GetKeyStrValue(*json, "serverCostTime")) response.serverCostTime = *cost;
}

// Flattens the object to text by key and leaves nulls out: {"a":1,"b":"x","c":null} becomes a="1",
// b="x". A nested object or list is kept as its JSON text.
std::shared_ptr<NetData_GroupConfig> NetConfigDataJsonParser::ParseToGroupConfig(const engine::Json& json) {
    if (!json.is_object()) return nullptr;
    auto config = std::make_shared<NetData_GroupConfig>();
    for (const auto& [key, value] : json.items())
        if (!value.is_null()) config->globalConfig[key] = ValueText(value);
    return config;
}

std::shared_ptr<NetData_LanguageConfig> NetConfigDataJsonParser::ParseToLanaugeConfig(const engine::Json& json) {
    if (!json.is_object()) return nullptr;
    auto config = std::make_shared<NetData_LanguageConfig>();
    config->version = GetKeyStrValue(json, "version").value_or("");
    // Without a "language" object the config is still returned, with its version and an empty dic.
    // Null is kept for JSON that is no object.
    const engine::Json* texts = Find(json, "language");
    if (texts && texts->is_object()) {
        for (const auto& [key, value] : texts->items()) {
            if (value.is_null()) continue;
            std::string text = ValueText(value);
            // Empty texts are left out, so a key found in dic has a text to show.
            if (!text.empty()) config->dic[key] = std::move(text);
        }
    }
    return config;
}

bool NetConfigDataJsonParser::ParseStrToDateTime(std::string_view text, engine::DateTime& date) {
    constexpr std::size_t kDayDigits = 8;
    // A failure also writes the date, so callers that ignore the result still get a defined value.
    auto fail = [&] {
        date = engine::DateTime::Now();
        return false;
    };
    if (text.size() < kDayDigits) return fail();
    // The parts are cut by position: "20240315" gives 2024, 3 and 15. The length test above keeps
    // the cuts within the text.
    auto year = engine::ParseInt(text.substr(0, 4));
    auto month = engine::ParseInt(text.substr(4, 2));
    auto day = engine::ParseInt(text.substr(6, 2));
    if (!year || !month || !day) return fail();
    auto parsed = engine::DateTime::FromParts(*year, *month, *day);
    if (!parsed) return fail();
    date = *parsed;
    return true;
}

// Name checks come before the first write, so a refused picture leaves the record as it was.
bool NetConfigDataJsonParser::ParseToBasePicture(const engine::Json& json, NetData_BasePicture& picture) {
    if (!json.is_object()) return false;
    auto name = GetKeyStrValue(json, "picName");
    if (!name || name->empty()) return false;
    // The name becomes part of file names: a record whose name is no safe name is dropped here.
    if (!engine::IsSafeName(*name)) {
        engine::Log::Error("A picture with the unusable name \"{}\" is dropped", name->substr(0, kLoggedReplyChars));
        return false;
    }
    picture.picName = *name;
    picture.picClass = GetKeyStrValue(json, "picClass").value_or("");
    picture.picType = GetKeyIntValue(json, "picType");
    // The result is ignored on purpose of the fallback: a missing or unreadable date becomes the
    // moment of parsing. The expiry date of gallery pictures is read by the same rule.
    ParseStrToDateTime(GetKeyStrValue(json, "picUnlockDate").value_or(""), picture.picUnlockDate);
    // Stands in when "picAssets" is missing, so the lookups below need no test of their own and
    // give empty entries. It is static because assets is a reference to it.
    static const engine::Json kNoAssets = engine::Json::object();
    const engine::Json* found = Find(json, "picAssets");
    const engine::Json& assets = found ? *found : kNoAssets;
    picture.picColorImg = GetPictureDataProperty(assets, "picColorImg");
    picture.picFrameImg = GetPictureDataProperty(assets, "picFrameImg");
    picture.picNpic = GetPictureDataProperty(assets, "picNpic");
    picture.picThumbnail = GetPictureDataProperty(assets, "picThumbnail");
    picture.picColorfulThumbnail = GetPictureDataProperty(assets, "picColorfulThumbnail");
    picture.picWallpaperThumbnail = GetPictureDataProperty(assets, "picWallpaperThumbnail");
    picture.picColorfulWallpaperThumbnail = GetPictureDataProperty(assets, "picColorfulWallpaperThumbnail");
    picture.picFaLine = GetPictureDataProperty(assets, "picFaLine");
    picture.picFaColor = GetPictureDataProperty(assets, "picFaColor");
    picture.picAb = GetPictureDataProperty(assets, "picAb");
    return true;
}

bool NetConfigDataJsonParser::ParseToGalleryPicture(const engine::Json& json, NetData_GalleryPicture& picture) {
    // The base part decides whether the picture counts; none of the gallery fields below can
    // refuse it.
    if (!ParseToBasePicture(json, picture)) return false;
    ParseStrToDateTime(GetKeyStrValue(json, "picExpireDate").value_or(""), picture.picExpireDate);
    picture.picUnlockType = GetKeyStrValue(json, "picUnlockType").value_or("");
    picture.picUnlockNumber = GetKeyStrValue(json, "picUnlockNumber").value_or("");
    picture.picJigsawId = GetKeyStrValue(json, "picJigsawId").value_or("");
    picture.picOrder = GetKeyIntValue(json, "picOrder");
    picture.picExtraType = GetKeyIntValue(json, "picExtraType");
    return true;
}

namespace {

// Shared by the gallery and daily pages, which differ in their types and in the read function.
// Without a "picList" array there is no page, while an empty array gives an empty page.
template <class Page, class Picture, class Read>
std::shared_ptr<Page> ReadPage(const engine::Json& json, Read read) {
    if (!json.is_object()) return nullptr;
    auto list = json.find("picList");
    if (list == json.end() || !list->is_array()) return nullptr;
    auto page = std::make_shared<Page>();
    page->isEnd = NetConfigDataJsonParser::GetKeyBoolValue(json, "isEnd", false);
    for (const engine::Json& element : *list) {
        if (element.is_null()) continue;
        auto picture = std::make_shared<Picture>();
        // A refused picture is left out and the rest of the page survives.
        if (read(element, *picture)) page->picList.push_back(std::move(picture));
    }
    // Counts the pictures kept, not those sent: five elements with one null and one without a name
    // give 3.
    page->picLength = static_cast<int>(page->picList.size());
    return page;
}

} // namespace

std::shared_ptr<NetData_GalleryPicList> NetConfigDataJsonParser::ParseToGalleryPicList(const engine::Json& json) {
    const auto start = std::chrono::steady_clock::now();
    auto page = ReadPage<NetData_GalleryPicList, NetData_GalleryPicture>(
        json, [](const engine::Json& element, NetData_GalleryPicture& picture) {
            return ParseToGalleryPicture(element, picture);
        });
    if (page) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        engine::Log::Warning("解析{}张图片，耗时{}毫秒", page->picLength, spent);
    }
    return page;
}

std::shared_ptr<NetData_DailyPicList> NetConfigDataJsonParser::ParseToDailyPicList(const engine::Json& json) {
    return ReadPage<NetData_DailyPicList, NetData_DailyPicture>(
        json, [](const engine::Json& element, NetData_DailyPicture& picture) {
            return ParseToBasePicture(element, picture);
        });
}

} // namespace pv
