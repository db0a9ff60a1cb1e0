/*
 * Describes a configuration bundle in two layers and declares the functions that turn one into the
 * other. The TempData records hold the JSON rows much as they arrive, with dates, colours and
 * kinds still as text, and their Describe methods tie each member to a field name. TotalConfigData
 * is the typed result, with enums, DateTime values and a colour vector. The language table is
 * nested: it sits inside the outer record as encoded text and has a record set of its own.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Bytes.h"
#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "game/core/catalogue/PicData.h"

namespace pv {

// The compressed configuration bundle: global values, banners and a language table in one zipped JSON text.

struct PicTempData {
    // The -1 defaults keep a row that was never filled apart from one whose id or order is really
    // 0.
    int c_id = -1;
    std::string c_name, c_class, c_viceclass;
    int c_order = -1, c_all_order = -1, c_status = 0, c_local = 1;
    std::string c_valid_type, c_valid_date, c_end_date, c_valid_playdays, c_end_playdays, c_feature;
    int c_room_number = 0;
    std::string c_unlock_type, c_icon_color_type;
    int c_wallpaper = 0;
    std::string c_jigsaw_group, c_cardID, c_price, c_tools, c_ap_version, c_ap_end_frame, c_fa_version;
    void Describe(engine::Fields& fields);
};

// The strings passed to Describe are the field names of the data, so renaming a member is harmless
// while changing its string changes what is read.
struct GlobalTempData {
    int c_id = -1;
    std::string c_data;
    void Describe(engine::Fields& fields) {
        fields("c_id", c_id);
        fields("c_data", c_data);
    }
};

// Type, goto target, colour and both dates are plain text here; BannerConfig holds the same facts
// as enums, a vector and DateTime values.
struct BannerTempData {
    int c_id = -1;
    std::string c_type;
    int c_order = -1;
    std::string c_eventId, c_buildVersion, c_goto, c_picId, c_title, c_content, c_cover, c_color, c_valid_date,
        c_end_date, c_title_new, c_content_new;
    void Describe(engine::Fields& fields);
};

struct DailyTempData {
    int c_id = -1;
    std::string c_name, c_valid_date;
    int c_local = 1;
    std::string c_icon_color_type;
    void Describe(engine::Fields& fields);
};

// The four picture lists share one row type, so the list a row sits in is the only thing that
// tells a wallpaper row from an event row.
struct ConfigTempDataSet {
    std::vector<PicTempData> Picture, UnlockPicture, WallPaper, EventPicture;
    std::vector<GlobalTempData> Global;
    std::vector<BannerTempData> Banner;
    std::vector<DailyTempData> Daily;
    /// Base64 of the zipped JSON of a LanguageTempDataSet.
    std::string Language;
    void Describe(engine::Fields& fields);
};

struct LanguageTempData {
    std::string c_id, c_english, c_chs, c_cht, c_german, c_spanish, c_french, c_hindi, c_italian, c_japanese, c_korean,
        c_portuguese, c_russian, c_swedish, c_thai, c_turkish, c_vietnamese, c_indonesia;
    void Describe(engine::Fields& fields);
};

// Wraps the table in an object with one field, "Language", because the decoded text is a JSON
// document separate from the outer one.
struct LanguageTempDataSet {
    std::vector<LanguageTempData> Language;
    void Describe(engine::Fields& fields) { fields("Language", Language); }
};

struct GlobalConfig {
    int c_id = 0;
    std::string c_data;
};

// The numbers are fixed explicitly, so reordering the names does not change their values. Daily is
// 0 and is also the default type of a BannerConfig.
ENGINE_ENUM(BannerConfigType, std::int32_t, Daily = 0, Facebook = 1, Picture = 2, Goto = 3, featured = 4);
ENGINE_ENUM(BannerGotoType, std::int32_t, None = 0, Setting = 1);
ENGINE_ENUM(ValidType, std::int32_t, None = 0, PlayDays = 1, Date = 2);

struct BannerConfig {
    int c_id = 0;
    int c_order = 0;
    BannerConfigType type = BannerConfigType::Daily;
    std::string eventId, buildVersion;
    BannerGotoType gotoType = BannerGotoType::None;
    std::string picId, title, content, c_cover;
    // Opaque white by default, which leaves a cover unchanged when it is multiplied by this
    // colour.
    glm::vec4 cover_color{1, 1, 1, 1};
    engine::DateTime validDate, endDate;
    std::string m_rewardUncollectWords, m_rewardCollectedWords;
};

// Carries the same languages in the same order as LanguageTempData; only the id and the two
// Chinese columns have other names.
struct LanguageData {
    std::string id, c_english, c_chinese_simple, c_chinese_traditional, c_german, c_spanish, c_french, c_hindi,
        c_italian, c_japanese, c_korean, c_portuguese, c_russian, c_swedish, c_thai, c_turkish, c_vietnamese,
        c_indonesia;
};

// Takes in only the global, banner and language tables; the picture and daily lists of
// ConfigTempDataSet have no place here.
struct TotalConfigData {
    std::vector<GlobalConfig> globalDatas;
    std::vector<BannerConfig> bannerDatas;
    std::vector<LanguageData> languageDatas;
};

/// Records that nothing reads or writes yet.
struct DailyRangeInfo {
    engine::DateTime startDate, endDate;
};
struct PreloadPictureInfo {
    std::string picName;
    bool thumbnail = false;
    bool npic = false;
    engine::DateTime date;
};

/// Reads the compressed configuration bundle; nothing in the game calls it yet.
struct ConfigParser {
    /// None (and an error line) when the bytes do not unzip, decode or read.
    static std::shared_ptr<TotalConfigData> ParseCompressdBytes(engine::ByteSpan bytes, std::string& jsonText);
    static std::shared_ptr<TotalConfigData> Parse(std::string_view json);
};

struct ConfigParserUtil {
    /// "r,g,b[,a]" of 0 to 255; a part that does not read is 1; fewer than three parts give opaque white.
    static glm::vec4 StringToIntRGBAColor(std::string_view text);
    /// The same with fractions.
    static glm::vec4 StringToRGBAColor(std::string_view text);
    static bool StringToValidType(std::string_view text, ValidType& type);
    // The pv:: qualifier is needed: without it the name would find this member first and the call
    // would recurse without end. The same holds for StringToPicUnlockType below.
    static PictureExtraType IntToPicExtraType(int value) { return pv::IntToPicExtraType(value); }
    static PicUnlockType StringToPicUnlockType(const std::string& text) { return pv::StringToPicUnlockType(text); }
};

} // namespace pv
