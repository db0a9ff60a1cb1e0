/*
 * Builds the server's api/ files from a folder of content sources and copies the topic pages next
 * to the pictures. PackContent runs one step each for the catalogue, the settings and the
 * translations; a step returns its JSON or nothing, and adds what went wrong to one shared
 * PackReport. A failed step does not keep the later ones from running, so a single run gathers the
 * errors of all three. Files are written only after that, and only when the report holds no error.
 */
#include "server/ContentPacker.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/Json.h"
#include "engine/core/SafeName.h"
#include "server/Catalogue.h"
#include "server/Files.h"

namespace server {
namespace {

using engine::Json;

constexpr std::string_view kHouseVideoKey = "set_inner_video_ad_resource";

// Where the picture packer leaves each kind of file, by the name the client gives the asset.
std::vector<std::pair<std::string_view, std::string>> AssetFiles(const std::string& id) {
    // The id becomes part of folder and file names, so WithAssets checks it before calling this.
    // Id "a1" gives pictures/a1/a1.npic and pictures/a1/fa_line_a1.aba, relative to cdn/, and
    // these paths go into the index unchanged as the asset urls.
    std::string folder = "pictures/" + id + "/";
    return {{"picNpic", folder + id + ".npic"},
            {"picThumbnail", folder + id + ".png"},
            {"picColorfulThumbnail", folder + id + "_color.png"},
            {"picWallpaperThumbnail", folder + id + "_wallpaper.png"},
            {"picColorfulWallpaperThumbnail", folder + id + "_wallpaper_color.png"},
            {"picFaLine", folder + "fa_line_" + id + ".aba"},
            {"picFaColor", folder + "fa_color_" + id + ".aba"},
            {"picAb", folder + id + ".aba"}};
}

// Turns a failed read into an error in the report, so a caller only has to give up when it gets
// nothing. Since one error stops the whole pack, this is for files that must be readable.
std::optional<Json> ReadSource(const std::filesystem::path& file, PackReport& report) {
    auto json = ReadJsonFile(file);
    if (!json) report.errors.push_back(fmt::format("{} does not read as JSON", file.string()));
    return json;
}

// One catalogue entry with the files found for it; none when its package is not packed. The picture packer's record
// of the picture gives its kind and lock unless the entry says otherwise.
std::optional<Json> WithAssets(Json entry, const std::filesystem::path& out, PackReport& report) {
    std::string id = entry.value("id", "");
    if (!engine::IsSafeName(id)) {
        report.errors.push_back(fmt::format("catalogue: \"{}\" is not a safe picture id", id));
        return {};
    }
    Json assets = Json::object();
    for (const auto& [key, url] : AssetFiles(id)) {
        // A file that is not there is passed over, so the index names just the assets that exist,
        // each with the md5 of the bytes now on disk.
        if (auto bytes = ReadTextFile(out / "cdn" / url))
            assets[std::string(key)] = Json{{"url", url}, {"md5", Md5Hex(*bytes)}};
    }
    // The one asset a picture cannot do without. Its absence is a warning, so the other pictures
    // are still packed, whereas the unsafe id above is an error and stops the pack.
    if (!assets.contains("picNpic")) {
        report.warnings.push_back(fmt::format("catalogue: {} has no package under cdn/pictures/{}/ yet", id, id));
        return {};
    }
    entry["assets"] = std::move(assets);
    std::filesystem::path recordFile = out / "records" / (id + ".json");
    // The record is optional, but one that exists has to parse: ReadSource reports an error
    // otherwise.
    if (std::filesystem::exists(recordFile)) {
        auto record = ReadSource(recordFile, report);
        if (!record || !record->is_object()) return {};
        // The entry's own value wins. Without a "kind" in the entry, a record with picType 3 gives
        // kind 3; a picType that is missing or not an integer leaves "kind" unset.
        if (!entry.contains("kind") && record->value("picType", Json()).is_number_integer()) {
            entry["kind"] = (*record)["picType"];
        }
        if (!entry.contains("unlockType") && record->value("picUnlockType", Json()).is_string()) {
            entry["unlockType"] = (*record)["picUnlockType"];
        }
    }
    return entry;
}

// Builds the index in the shape that Catalogue::FromJson reads: the categories as they stand and
// one list for each feed. categories.json is read even when `given` takes the place of
// catalogue.json. An entry that WithAssets turns down is left out and the loop goes on.
std::optional<Json> PackCatalogue(const std::filesystem::path& sources, const std::filesystem::path& out,
                                  const Json* given, PackReport& report) {
    auto categories = ReadSource(sources / "categories.json", report);
    auto catalogue = given != nullptr ? std::optional<Json>(*given) : ReadSource(sources / "catalogue.json", report);
    if (!categories || !catalogue) return {};
    if (!categories->is_array() || !catalogue->is_object()) {
        report.errors.push_back("categories.json must be a list and catalogue.json an object");
        return {};
    }
    Json index{{"categories", *categories}, {"gallery", Json::array()}, {"daily", Json::array()}};
    for (const char* feed : {"gallery", "daily"}) {
        for (const Json& entry : catalogue->value(feed, Json::array())) {
            auto packed = WithAssets(entry, out, report);
            if (!packed) continue;
            index[feed].push_back(std::move(*packed));
        }
    }
    report.galleryPictures = static_cast<int>(index["gallery"].size());
    report.dailyPictures = static_cast<int>(index["daily"].size());
    return index;
}

std::optional<Json> PackSettings(const std::filesystem::path& sources, PackReport& report) {
    auto settings = ReadSource(sources / "settings.json", report);
    if (!settings) return {};
    if (!settings->is_object()) {
        report.errors.push_back("settings.json must be one object");
        return {};
    }
    // The client reads every setting as text; lists and objects are written as JSON text.
    Json packed = Json::object();
    // The number 5 becomes "5" and the list [1,2] becomes "[1,2]". A string is taken as it is,
    // because dump() would put quotes around it.
    for (const auto& [key, value] : settings->items())
        packed[key] = value.is_string() ? value.get<std::string>() : value.dump();
    // Without it the client forgets the house videos it knows when the settings arrive.
    if (!packed.contains(kHouseVideoKey))
        report.errors.push_back(fmt::format("settings.json lacks {}", kHouseVideoKey));
    return packed;
}

// A 64-bit FNV-1a hash of the dumped texts, as 16 hex digits with leading zeros. It depends on
// nothing but the texts, so packing unchanged texts again gives the same version.
std::string PackVersion(const Json& texts) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : texts.dump())
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return fmt::format("{:016x}", hash);
}

std::optional<std::map<std::string, Json>> PackTranslations(const std::filesystem::path& sources, PackReport& report) {
    std::map<std::string, Json> packs;
    // Each language starts with an empty object, so its file is written even when there are no
    // keys.
    for (const std::string& language : TranslationLanguages())
        packs[language] = Json::object();
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sources / "translations", error)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting settles which file counts as the first to define a
    // key, so the errors read the same on every run.
    std::ranges::sort(files);
    std::map<std::string, std::string> definedIn;
    for (const auto& file : files) {
        auto texts = ReadSource(file, report);
        if (!texts) continue;
        if (!texts->is_object()) {
            report.errors.push_back(fmt::format("{} must map keys to their texts", file.filename().string()));
            continue;
        }
        for (const auto& [key, byLanguage] : texts->items()) {
            std::string place = fmt::format("{}: {}", file.filename().string(), key);
            // definedIn spans all the files. emplace leaves an existing entry alone, so at->second
            // names the file that had the key first, and the later definition is reported and
            // skipped.
            if (auto [at, added] = definedIn.emplace(key, file.filename().string()); !added) {
                report.errors.push_back(fmt::format("{} is also defined in {}", place, at->second));
                continue;
            }
            for (const std::string& language : TranslationLanguages()) {
                // find is asked only of an object. For any other value the is_object test below
                // decides before the iterator is looked at, so such a key gives one error for each
                // of the ten languages.
                auto text = byLanguage.is_object() ? byLanguage.find(language) : byLanguage.end();
                if (!byLanguage.is_object() || text == byLanguage.end() || !text->is_string() ||
                    text->get<std::string>().empty()) {
                    report.errors.push_back(fmt::format("{} has no {} text", place, language));
                    continue;
                }
                packs[language][key] = *text;
            }
            if (!byLanguage.is_object()) continue;
            // The check in the other direction: a misspelt language name would otherwise be
            // dropped without a word.
            for (const auto& [language, text] : byLanguage.items()) {
                if (std::ranges::find(TranslationLanguages(), language) == TranslationLanguages().end()) {
                    report.errors.push_back(fmt::format("{} names {}, which is not served", place, language));
                }
            }
        }
    }
    report.translationKeys = static_cast<int>(definedIn.size());
    // The report is shared, so an error left by the catalogue or the settings also ends here with
    // nothing. PackContent writes nothing in that case anyway.
    if (!report.errors.empty()) return {};
    return packs;
}

} // namespace

// These names serve both as the keys inside the translation sources and as the file names under
// api/languages/. Adding one makes every translation key need a text in it.
const std::vector<std::string>& TranslationLanguages() {
    static const std::vector<std::string> languages{"English", "ChineseSimplified", "ChineseTraditional",
                                                    "German",  "Spanish",           "Portuguese",
                                                    "French",  "Japanese",          "Korean",
                                                    "Russian"};
    return languages;
}

PackReport PackContent(const std::filesystem::path& sources, const std::filesystem::path& out,
                       const engine::Json* catalogue) {
    PackReport report;
    auto index = PackCatalogue(sources, out, catalogue, report);
    auto settings = PackSettings(sources, report);
    auto packs = PackTranslations(sources, report);
    // The index goes through the server's own loader before it is written, so one that the loader
    // refuses does not replace the packed file.
    if (index && !Catalogue::FromJson(*index)) report.errors.push_back("the catalogue index does not read back");
    // The error list is tested besides the results because a step can report an error and still
    // return a value, as PackSettings does when the house-video key is missing.
    if (!report.errors.empty() || !index || !settings || !packs) return report;

    bool written = WriteTextFile(out / "api" / "catalogue.json", index->dump(1) + "\n") &&
                   WriteTextFile(out / "api" / "settings.json", settings->dump(1) + "\n");
    for (const auto& [language, texts] : *packs) {
        Json pack{{"version", PackVersion(texts)}, {"language", texts}};
        written = written && WriteTextFile(out / "api" / "languages" / (language + ".json"), pack.dump(1) + "\n");
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sources / "topic", error)) {
        if (entry.path().extension() != ".html") continue;
        auto page = ReadTextFile(entry.path());
        written = written && page && WriteTextFile(out / "cdn" / "topic" / entry.path().filename(), *page);
    }
    if (!written) report.errors.push_back(fmt::format("cannot write the packed files under {}", out.string()));
    report.ok = report.errors.empty();
    return report;
}

} // namespace server
