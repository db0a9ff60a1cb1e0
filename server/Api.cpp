/*
 * Answers calls to the content API by turning a method name and a form into a JSON envelope.
 * Loading reads the packed files once, and the constructor derives the category settings from the
 * catalogue, so a call only looks things up. A call reads its form fields, asks the catalogue for
 * a page where pictures are wanted, and wraps the result. The time of the call is passed in and
 * decides which day counts as today; the steady clock serves only to measure the cost.
 */
#include "server/Api.h"

#include <charconv>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "server/Files.h"

namespace server {
namespace {

using engine::Json;

constexpr std::string_view kDefaultLanguage = "English";
// The values of these two keys are computed from the catalogue; a packed setting of the same name
// is dropped.
constexpr std::string_view kCategoryMapKey = "set_func_category_name_id";
constexpr std::string_view kCategoryListKey = "set_func_category_list";
constexpr int kGroupCount = 8;

// The first field of that name wins. None means absent, which differs from present but empty. The
// view points into the form, so it must not outlive it.
std::optional<std::string_view> Field(const Api::Form& form, std::string_view name) {
    auto found = std::ranges::find(form, name, &std::pair<std::string, std::string>::first);
    if (found == form.end()) return {};
    return std::string_view(found->second);
}

// The whole text has to be the number: "12a", "+5", " 5" and a value too large for an int all give
// none.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

std::int64_t Milliseconds(std::chrono::system_clock::time_point now) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

// A null `data` leaves the key out altogether, which is how failures and "nothing new" are sent.
// The cost is taken here, after the data was built, and goes out as text in whole milliseconds.
std::string Envelope(ApiError error, std::string_view message, const Json* data,
                     std::chrono::system_clock::time_point now, std::chrono::steady_clock::time_point began) {
    Json envelope = Json::object();
    envelope["errorCode"] = static_cast<int>(error);
    envelope["errorMsg"] = message;
    if (data) envelope["data"] = *data;
    envelope["utcTime"] = Milliseconds(now);
    envelope["utcMTime"] = Milliseconds(now);
    auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    envelope["serverCostTime"] = std::to_string(cost.count());
    return envelope.dump();
}

// Needs a non-null `listed.picture`. The id comes from the listing and not from the picture,
// because a daily picture goes by a dated id.
Json PictureJson(const Catalogue& catalogue, const ListedPicture& listed) {
    const CataloguePicture& picture = *listed.picture;
    Json json = Json::object();
    json["picName"] = listed.id;
    // Only the first category is named; the name is empty if the catalogue does not know that id.
    json["picClass"] = picture.categories.empty() ? std::string() : catalogue.CategoryName(picture.categories[0]);
    json["picType"] = picture.kind;
    json["picUnlockDate"] = FormatDay(listed.day);
    Json assets = Json::object();
    for (const auto& [key, asset] : picture.assets)
        assets[key] = Json{{"md5", asset.md5}, {"url", asset.url}};
    json["picAssets"] = std::move(assets);
    if (!listed.daily) {
        json["picUnlockType"] = picture.unlockType;
        json["picOrder"] = picture.order;
        json["picExtraType"] = picture.extra;
    }
    return json;
}

// picLength counts the pictures of this page, not of the whole list.
Json PageJson(const Catalogue& catalogue, const CataloguePage& page) {
    Json list = Json::array();
    for (const ListedPicture& listed : page.pictures)
        list.push_back(PictureJson(catalogue, listed));
    return Json{{"isEnd", page.isEnd}, {"picLength", page.pictures.size()}, {"picList", std::move(list)}};
}

// Stable for a user, so that a player stays in one group without the server remembering anyone.
int GroupOf(std::string_view userId) {
    // This is 32-bit FNV-1a, which relies on unsigned wraparound. A change to the hash or to
    // kGroupCount moves players to other groups. With an empty id the start value is used as it
    // is: 2166136261 % 8 is 5, so group 6.
    std::uint32_t hash = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended where char is signed, so the group
    // does not depend on the platform.
    for (char c : userId)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return 1 + static_cast<int>(hash % kGroupCount);
}

// A pack without a version still loads, with an empty one. Texts that are empty or not strings are
// left out, so the client never receives a blank for them.
std::optional<LanguagePack> ReadLanguage(const std::filesystem::path& file) {
    auto json = ReadJsonFile(file);
    if (!json || !json->is_object() || !json->contains("language") || !(*json)["language"].is_object()) return {};
    LanguagePack pack;
    if (auto version = json->find("version"); version != json->end() && version->is_string()) {
        pack.version = version->get<std::string>();
    }
    for (const auto& [key, text] : (*json)["language"].items()) {
        if (text.is_string() && !text.get<std::string>().empty()) pack.texts.emplace_back(key, text.get<std::string>());
    }
    return pack;
}

} // namespace

std::optional<Api> Api::Load(const std::filesystem::path& folder, Options options) {
    auto index = ReadJsonFile(folder / "api" / "catalogue.json");
    std::optional<Catalogue> catalogue = index ? Catalogue::FromJson(*index) : std::nullopt;
    if (!catalogue) {
        engine::Log::Error("content server: {} holds no catalogue index", folder.string());
        return {};
    }
    auto settingsJson = ReadJsonFile(folder / "api" / "settings.json");
    if (!settingsJson || !settingsJson->is_object()) {
        engine::Log::Error("content server: {} holds no remote settings", folder.string());
        return {};
    }
    std::vector<std::pair<std::string, std::string>> settings;
    for (const auto& [key, value] : settingsJson->items()) {
        if (value.is_null()) continue;
        // Settings are held as text: true becomes "true", and an object becomes its JSON.
        settings.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    std::map<std::string, LanguagePack> languages;
    std::error_code error;
    // With the error code a missing languages folder gives an empty loop instead of an exception,
    // so the server can start without translations.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "api" / "languages", error)) {
        if (entry.path().extension() != ".json") continue;
        if (auto pack = ReadLanguage(entry.path())) {
            // The file name is the language key: English.json answers for "English".
            languages[entry.path().stem().string()] = std::move(*pack);
        } else {
            engine::Log::Error("content server: {} is not a translation pack", entry.path().string());
        }
    }
    return Api(std::move(*catalogue), std::move(settings), std::move(languages), std::move(options));
}

// Builds both category settings in one pass. With Animals as 3 and Flowers as 5, both in use, the
// map is "Animals,3|Flowers,5" and the list is "0,3,5".
Api::Api(Catalogue catalogue, std::vector<std::pair<std::string, std::string>> settings,
         std::map<std::string, LanguagePack> languages, Options options)
    : m_Catalogue(std::move(catalogue)), m_Languages(std::move(languages)), m_Options(std::move(options)) {
    std::string map;
    std::string list;
    for (const Category& category : m_Catalogue.ListedCategories()) {
        // Id 0, the "All" entry, goes into the list but not into the map.
        if (category.id > 0) map += fmt::format("{}{},{}", map.empty() ? "" : "|", category.name, category.id);
        list += fmt::format("{}{}", list.empty() ? "" : ",", category.id);
    }
    for (auto& [key, value] : settings) {
        if (key != kCategoryMapKey && key != kCategoryListKey)
            m_Settings.emplace_back(std::move(key), std::move(value));
    }
    m_Settings.emplace_back(kCategoryMapKey, std::move(map));
    m_Settings.emplace_back(kCategoryListKey, std::move(list));
    // The catalogue's gallery paging compares a picture with the one before it once the page is
    // full. A size of 0 would make it do so at the very first picture, where there is none before.
    m_Options.galleryPageSize = std::max<std::size_t>(m_Options.galleryPageSize, 1);
}

ApiAnswer Api::Answer(std::string_view method, const Form& form, std::chrono::system_clock::time_point now) const {
    auto began = std::chrono::steady_clock::now();
    Day today = LocalDay(now);
    // Errors travel in the envelope under HTTP status 200; only an unknown method overrides it,
    // with 404.
    auto fail = [&](ApiError error, std::string_view message, int status = 200) {
        return ApiAnswer{status, Envelope(error, message, nullptr, now, began)};
    };
    auto succeed = [&](const Json* data) { return ApiAnswer{200, Envelope(ApiError::None, "", data, now, began)}; };

    if (method == "group") {
        // A form without cKey compares as none, which equals no key, so it is refused whatever the
        // configured key is.
        if (Field(form, "cKey") != std::string_view(m_Options.requestKey)) {
            return fail(ApiError::RequestKeyRefused, "request key refused");
        }
        Json data{{"groupId", GroupOf(Field(form, "user_id").value_or(""))}};
        return succeed(&data);
    }
    if (method == "config") {
        Json data = Json::object();
        for (const auto& [key, value] : m_Settings)
            data[key] = value;
        return succeed(&data);
    }
    if (method == "localization") {
        auto language = Field(form, "language_key");
        auto force = Field(form, "force_get").value_or("0");
        if (!language || !engine::IsSafeName(*language) || (force != "0" && force != "1")) {
            return fail(ApiError::MalformedForm, "language_key and force_get expected");
        }
        auto pack = m_Languages.find(std::string(*language));
        // After this fallback language_version is compared with the default pack's version, not
        // with that of the language asked for. If the default is missing too, the answer is a
        // success without data.
        if (pack == m_Languages.end()) pack = m_Languages.find(std::string(kDefaultLanguage));
        if (pack == m_Languages.end()) return succeed(nullptr);
        // A client that holds this version already gets no data, which it takes as "nothing new".
        if (force == "0" && Field(form, "language_version") == std::string_view(pack->second.version)) {
            return succeed(nullptr);
        }
        Json texts = Json::object();
        for (const auto& [key, text] : pack->second.texts)
            texts[key] = text;
        Json data{{"version", pack->second.version}, {"language", std::move(texts)}};
        return succeed(&data);
    }
    if (method == "gallery") {
        // An absent field is parsed as "" and so fails like a malformed one. Category 0 is allowed
        // and means every picture.
        auto category = ParseInt(Field(form, "pic_type").value_or(""));
        auto start = ParseDay(Field(form, "start_date").value_or(""));
        if (!category || *category < 0 || !start)
            return fail(ApiError::MalformedForm, "pic_type and start_date expected");
        Json data = PageJson(m_Catalogue, m_Catalogue.Gallery(*category, *start, today, m_Options.galleryPageSize));
        return succeed(&data);
    }
    if (method == "daily") {
        auto start = ParseDay(Field(form, "start_date").value_or(""));
        auto end = ParseDay(Field(form, "end_date").value_or(""));
        // Days run backwards, so start_date is the newer end: 20250131 to 20250125 is valid, the
        // reverse is refused.
        if (!start || !end || *end > *start) return fail(ApiError::MalformedForm, "start_date and end_date expected");
        Json data = PageJson(m_Catalogue, m_Catalogue.Daily(*start, *end, today));
        return succeed(&data);
    }
    if (method == "gItem") {
        auto items = Field(form, "items");
        if (!items || items->empty()) return fail(ApiError::MalformedForm, "items expected");
        CataloguePage page;
        // Splits at commas. For "a,b" `at` goes 0, 2, 4 and stops past the size of 3. Ids that are
        // not found are skipped, so the page may hold fewer pictures than were asked for, in the
        // order of the request.
        for (std::size_t at = 0; at <= items->size();) {
            std::size_t comma = std::min(items->find(',', at), items->size());
            if (auto listed = m_Catalogue.Find(items->substr(at, comma - at), today)) {
                page.pictures.push_back(std::move(*listed));
            }
            at = comma + 1;
        }
        Json data = PageJson(m_Catalogue, page);
        return succeed(&data);
    }
    return fail(ApiError::UnknownMethod, "unknown method", 404);
}

} // namespace server
