/*
 * Turns a zipped JSON configuration into a TotalConfigData. ParseCompressdBytes unpacks and checks
 * the text, and Parse reads it into plain records through their Describe methods, then converts
 * the global, banner and language parts into the types the game uses. A text that does not unpack
 * or read as a whole gives null, whereas a single unusable banner or a broken language block is
 * left out and the rest is kept. The colour and type helpers at the end turn configuration strings
 * into values; banners take their cover colour from them.
 */
#include "game/core/data/ConfigParser.h"

#include <random>

#include "engine/core/Crypto.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/Text.h"
#include "framework/runtime/io/ZipHelper.h"

namespace pv {

// The strings are the keys in the JSON, and each is bound to the member that receives its value,
// so renaming a string changes the format that is read.
void PicTempData::Describe(engine::Fields& fields) {
    fields("c_id", c_id)("c_name", c_name)("c_class", c_class)("c_viceclass", c_viceclass)("c_order", c_order);
    fields("c_all_order", c_all_order)("c_status", c_status)("c_local", c_local)("c_valid_type", c_valid_type);
    fields("c_valid_date", c_valid_date)("c_end_date", c_end_date)("c_valid_playdays", c_valid_playdays);
    fields("c_end_playdays", c_end_playdays)("c_feature", c_feature)("c_room_number", c_room_number);
    fields("c_unlock_type", c_unlock_type)("c_icon_color_type", c_icon_color_type)("c_wallpaper", c_wallpaper);
    fields("c_jigsaw_group", c_jigsaw_group)("c_cardID", c_cardID)("c_price", c_price)("c_tools", c_tools);
    fields("c_ap_version", c_ap_version)("c_ap_end_frame", c_ap_end_frame)("c_fa_version", c_fa_version);
}

void BannerTempData::Describe(engine::Fields& fields) {
    fields("c_id", c_id)("c_type", c_type)("c_order", c_order)("c_eventId", c_eventId);
    fields("c_buildVersion", c_buildVersion)("c_goto", c_goto)("c_picId", c_picId)("c_title", c_title);
    fields("c_content", c_content)("c_cover", c_cover)("c_color", c_color)("c_valid_date", c_valid_date);
    fields("c_end_date", c_end_date)("c_title_new", c_title_new)("c_content_new", c_content_new);
}

void DailyTempData::Describe(engine::Fields& fields) {
    fields("c_id", c_id)("c_name", c_name)("c_valid_date", c_valid_date)("c_local", c_local);
    fields("c_icon_color_type", c_icon_color_type);
}

// Unlike a list of rows, Language is one string: Base64 text around a zipped JSON document of its
// own, which ToLanguages unpacks.
void ConfigTempDataSet::Describe(engine::Fields& fields) {
    fields("Picture", Picture)("UnlockPicture", UnlockPicture)("WallPaper", WallPaper)("EventPicture", EventPicture);
    fields("Global", Global)("Banner", Banner)("Daily", Daily)("Language", Language);
}

void LanguageTempData::Describe(engine::Fields& fields) {
    fields("c_id", c_id)("c_english", c_english)("c_chs", c_chs)("c_cht", c_cht)("c_german", c_german);
    fields("c_spanish", c_spanish)("c_french", c_french)("c_hindi", c_hindi)("c_italian", c_italian);
    fields("c_japanese", c_japanese)("c_korean", c_korean)("c_portuguese", c_portuguese)("c_russian", c_russian);
    fields("c_swedish", c_swedish)("c_thai", c_thai)("c_turkish", c_turkish)("c_vietnamese", c_vietnamese);
    fields("c_indonesia", c_indonesia);
}

namespace {

// Chooses one of several variants separated by '|': "Hi|Hello" gives either at random, and text
// without a bar comes back unchanged. The choice is made while parsing, so it holds for as long as
// the parsed data does.
std::string PickOne(const std::string& text) {
    if (text.find('|') == std::string::npos) return text;
    auto parts = engine::Split(text, '|', true);
    if (parts.empty()) return text;
    static std::mt19937 random(std::random_device{}());
    return std::string(parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random)]);
}

// A date that does not parse becomes 1 January of the given year. ToBanner uses 1970 for the start
// and 3008 for the end, so a banner without dates is in effect unlimited.
engine::DateTime DateOr(const std::string& text, int year) {
    if (auto date = engine::ParseDateTime(text)) return *date;
    return engine::DateTime::FromParts(year, 1, 1).value_or(engine::DateTime{});
}

std::optional<BannerConfig> ToBanner(const BannerTempData& item) {
    static const std::pair<std::string_view, BannerConfigType> kTypes[] = {{"daily", BannerConfigType::Daily},
                                                                           {"facebook", BannerConfigType::Facebook},
                                                                           {"picture", BannerConfigType::Picture},
                                                                           {"goto", BannerConfigType::Goto},
                                                                           {"featured", BannerConfigType::featured}};
    BannerConfig banner;
    bool known = false;
    // The type has to match one of the names exactly, including case; a banner of another type is
    // dropped.
    for (const auto& [name, type] : kTypes)
        if (item.c_type == name) {
            banner.type = type;
            known = true;
        }
    if (!known) return std::nullopt;
    // "setting" is the one target known here. A "goto" banner with a different target has nowhere
    // to lead and is dropped, while a "picture" banner with the same target is kept, since it does
    // not depend on it.
    if (item.c_goto == "setting")
        banner.gotoType = BannerGotoType::Setting;
    else if (banner.type == BannerConfigType::Goto)
        return std::nullopt;
    banner.c_id = item.c_id;
    banner.c_order = item.c_order;
    banner.eventId = item.c_eventId;
    banner.buildVersion = item.c_buildVersion;
    banner.picId = item.c_picId;
    // Title and content are drawn separately, so the second title may appear with the first
    // content; variants cannot be written as matching pairs.
    banner.title = PickOne(item.c_title);
    banner.content = PickOne(item.c_content);
    banner.c_cover = item.c_cover;
    banner.cover_color = ConfigParserUtil::StringToIntRGBAColor(item.c_color);
    banner.validDate = DateOr(item.c_valid_date, 1970);
    banner.endDate = DateOr(item.c_end_date, 3008);
    // These two are taken as they stand, without PickOne, so a '|' in them stays part of the text.
    banner.m_rewardUncollectWords = item.c_title_new;
    banner.m_rewardCollectedWords = item.c_content_new;
    return banner;
}

// Undoes the layers in turn: Base64, zip, JSON. A failure at any of them gives an empty list
// instead of an error, so the rest of the configuration still loads.
std::vector<LanguageData> ToLanguages(const std::string& base64) {
    std::vector<LanguageData> languages;
    auto zipped = engine::Base64Decode(base64);
    if (!zipped) return languages;
    auto bytes = ZipHelper::ZipDecompress(*zipped);
    if (!bytes) return languages;
    LanguageTempDataSet set;
    if (!engine::FromJsonText(engine::RecordRef(set), engine::AsText(*bytes))) return languages;
    for (const LanguageTempData& row : set.Language) {
        // The values are matched by position, not by name, so this order must follow the members
        // of LanguageData; two swapped texts would still compile.
        languages.push_back({row.c_id, row.c_english, row.c_chs, row.c_cht, row.c_german, row.c_spanish, row.c_french,
                             row.c_hindi, row.c_italian, row.c_japanese, row.c_korean, row.c_portuguese, row.c_russian,
                             row.c_swedish, row.c_thai, row.c_turkish, row.c_vietnamese, row.c_indonesia});
    }
    return languages;
}

} // namespace

// Gives null if the bytes do not unzip, are empty, are not valid UTF-8 or do not parse.
std::shared_ptr<TotalConfigData> ConfigParser::ParseCompressdBytes(engine::ByteSpan bytes, std::string& jsonText) {
    std::string message;
    auto unzipped = ZipHelper::ZipDecompress(bytes, &message);
    if (!unzipped) {
        engine::Log::Error("TotalConfigData 解压失败, srcBytes = {}, msg = {}", bytes.size(),
                           message.empty() ? "null" : message);
        return nullptr;
    }
    if (unzipped->empty()) return nullptr;
    const std::string_view json = engine::AsText(*unzipped);
    if (!engine::IsValidUtf8(json)) return nullptr;
    auto parsed = Parse(json);
    // The caller's text is replaced only after a successful parse, so a bad download leaves the
    // earlier one intact. It has to be a copy, because `json` only views the unzipped bytes, which
    // end with this call.
    if (parsed) jsonText.assign(json);
    return parsed;
}

std::shared_ptr<TotalConfigData> ConfigParser::Parse(std::string_view json) {
    ConfigTempDataSet set;
    std::string error;
    auto value = engine::ParseJson(json);
    // `error` is filled only when the text was JSON but did not fit the records, which is why the
    // message below chooses between the two cases.
    if (!value || !engine::RecordFromJson(set, *value, &error)) {
        engine::Log::Error("ConfigParser: Parse<TotalConfigData>(): failed! msg = {}", value ? error : "not JSON");
        return nullptr;
    }
    auto total = std::make_shared<TotalConfigData>();
    // Entries without data are left out, so an id missing from globalDatas may still have been
    // listed in the JSON.
    for (const GlobalTempData& item : set.Global)
        if (!item.c_data.empty()) total->globalDatas.push_back({item.c_id, item.c_data});
    for (const BannerTempData& item : set.Banner)
        if (auto banner = ToBanner(item)) total->bannerDatas.push_back(std::move(*banner));
    total->languageDatas = ToLanguages(set.Language);
    return total;
}

namespace {

// Splits "r,g,b" or "r,g,b,a" and leaves the scale of each part to `read`. Fewer than three parts
// give opaque white, a missing fourth leaves alpha at 1, and parts after the fourth are ignored.
template <class Read>
glm::vec4 ReadColour(std::string_view text, Read read) {
    auto parts = engine::Split(text, ',', true);
    if (parts.size() < 3) return {1, 1, 1, 1};
    glm::vec4 colour{1, 1, 1, 1};
    for (std::size_t i = 0; i < std::min<std::size_t>(parts.size(), 4); ++i)
        colour[static_cast<int>(i)] = read(engine::Trim(parts[i]));
    return colour;
}

} // namespace

// For whole numbers from 0 to 255: "255,128,0" gives about (1, 0.5, 0, 1). A part that is no
// number counts as 1, and values are not clamped, so 510 gives 2.
glm::vec4 ConfigParserUtil::StringToIntRGBAColor(std::string_view text) {
    return ReadColour(text, [](std::string_view part) {
        auto value = engine::ParseInt(part);
        return value ? static_cast<float>(*value) / 255.0f : 1.0f;
    });
}

// For parts already between 0 and 1: "1,0.5,0" gives (1, 0.5, 0, 1). Nothing is divided here, so
// text written for the 0 to 255 form would come out far too bright.
glm::vec4 ConfigParserUtil::StringToRGBAColor(std::string_view text) {
    return ReadColour(text, [](std::string_view part) { return engine::ParseFloat(part).value_or(1.0f); });
}

// For an unknown name the result is false and `type` keeps the value it had, so callers must check
// the result or set a default first.
bool ConfigParserUtil::StringToValidType(std::string_view text, ValidType& type) {
    if (text == "playdays") {
        type = ValidType::PlayDays;
        return true;
    }
    if (text == "date") {
        type = ValidType::Date;
        return true;
    }
    return false;
}

} // namespace pv
