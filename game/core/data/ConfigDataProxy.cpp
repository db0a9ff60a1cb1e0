/*
 * Loads the pictures, quotes and translations that ship with the game and keeps a splash quote
 * ready in the preferences for another day. Load fills the picture map first, because the
 * thumbnail copy takes its names from it, and reads the tables before the quote selection that
 * searches them. Text assets are looked up in the default package, then in the fallback folder.
 * The splash quote lives in two sets of keys, current and next: SelectNextQuote writes the next
 * set, CheckUseNextQuote moves it to the current one on another day, and CheckRefreshQuoteLanguage
 * rewrites both after a language change.
 */
#include "game/core/data/ConfigDataProxy.h"

#include <random>

#include "engine/assets/Resources.h"
#include "engine/assets/Table.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "framework/runtime/assets/ResourceManager.h"
#include "framework/runtime/core/AwaitHelper.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/GlobalData.h"
#include "game/core/data/LanguageProxy.h"
#include "game/core/net/ServerConfig.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"

namespace pv {
namespace {

// Where each text asset lies below the game's asset folder.
constexpr std::pair<std::string_view, std::string_view> kTextAssets[] = {
    {"buildin_pic", "builtin/buildin_pic"},
    {"quotelist", "assets/tables/quotelist"},
    {"language", "assets/tables/language"},
};

// Category ids with their default names. The ids are the keys and have gaps; names may repeat, as
// "Other" does for 10, 22 and 43, so a category cannot be looked up by its name.
constexpr std::pair<int, std::string_view> kDefaultClasses[] = {
    {0, "All"},        {2, "Animal"},     {3, "Love"},      {4, "Patterns"},   {5, "Nature"},     {6, "Food"},
    {7, "Cartoon"},    {8, "Character"},  {9, "Place"},     {10, "Other"},     {11, "Flower"},    {12, "Message"},
    {13, "Festival"},  {14, "Marine"},    {15, "Unicorn"},  {16, "Fashion"},   {18, "Mosaic"},    {19, "Mandala"},
    {22, "Other"},     {23, "Special"},   {24, "Animated"}, {27, "Butterfly"}, {28, "Christmas"}, {29, "Jigsaw"},
    {30, "Dog"},       {43, "Other"},     {59, "Bird"},     {60, "Cat"},       {61, "Fantasy"},   {63, "Heart"},
    {65, "Classical"}, {66, "Horoscope"}, {69, "Mermaid"},  {88, "Vehicle"},   {89, "Recommend"}, {91, "Mystery"},
    {92, "Interiors"}, {93, "Art"},       {94, "Hobbies"},  {998, "Feature"},  {999, "Bonus"},    {1000, "For you"},
};

// The ids of the default categories in list order, not in id order: it starts with 0 "All", 24
// "Animated", 13 "Festival". A category can be named above and still be left out here, as 22, 28,
// 43, 89 and 1000 are.
constexpr std::string_view kDefaultClassOrder =
    "0,24,13,23,2,8,11,63,9,19,91,61,5,92,27,3,65,998,999,12,10,59,16,18,88,6,66,7,14,94,93,4,29,30,60,15,69";

// A missing asset is logged and gives none, which lets LoadTables skip that table and still read
// the other one.
std::optional<engine::Table> ReadTable(std::string_view name) {
    auto bytes = ConfigDataProxy::LoadByteBuf(name);
    if (!bytes) {
        engine::Log::Error("The configuration table {} is missing", name);
        return std::nullopt;
    }
    return engine::Table::Parse(*bytes, name);
}

// The day of the last quote selection, kept as "y-M-d".
engine::DateTime SelectDay(const engine::DateTime& defaultValue) {
    // The caller's default decides what a day that cannot be read means: SelectNextQuote passes an
    // empty date, so that it selects again, and CheckUseNextQuote passes today, so that it leaves
    // the quote alone.
    return GlobalData::ParseStringToDateTime(GamePrefs::GetString(ConfigDataProxy::Key_Splash_Quote_Select_Time, ""),
                                             defaultValue);
}

} // namespace

// The pointer leads into QuoteList, so it holds only until another row is added to that vector.
const Quote* Tables::GetQuote(int id) const {
    auto found = quoteIndex.find(id);
    return found == quoteIndex.end() ? nullptr : &QuoteList[found->second];
}

const Lang* Tables::GetLang(std::string_view id) const {
    auto found = languageIndex.find(id);
    return found == languageIndex.end() ? nullptr : &Language[found->second];
}

void ConfigDataProxy::SetTextAssets(std::shared_ptr<const engine::Resources> resources) {
    s_TextAssets = std::move(resources);
}

// The fallback folder is asked only when the package does not exist or does not hold the asset. It
// serves just the names listed in kTextAssets; for another name the result is none even if such a
// file lies there.
std::optional<engine::Bytes> ConfigDataProxy::LoadByteBuf(std::string_view file) {
    if (AssetPackageManager::GetPackage("DefaultPackage")) {
        auto asset =
            ResourceManager::Instance().LoadSync<PackageAsset>(std::string(file), GameAssetPackage::DefaultPackage);
        if (asset) return asset->bytes;
    }
    if (!s_TextAssets) return std::nullopt;
    for (const auto& [name, path] : kTextAssets)
        if (name == file && s_TextAssets->Exists(path)) return s_TextAssets->Load(path);
    return std::nullopt;
}

std::optional<engine::Bytes> ConfigDataProxy::LoadBuiltinLanguagePack(std::string_view language) {
    // The name becomes part of an asset name and of a path below, so it is checked before either
    // is built.
    if (!engine::IsSafeName(language)) return std::nullopt;
    if (AssetPackageManager::GetPackage("DefaultPackage")) {
        // The two sources name the same pack differently: "German" is "language_German" in the
        // package and "builtin/languages/German" in the fallback folder.
        auto asset = ResourceManager::Instance().LoadSync<PackageAsset>("language_" + std::string(language),
                                                                        GameAssetPackage::DefaultPackage);
        if (asset) return asset->bytes;
    }
    if (!s_TextAssets) return std::nullopt;
    const std::string path = "builtin/languages/" + std::string(language);
    return s_TextAssets->Exists(path) ? s_TextAssets->Load(path) : std::nullopt;
}

void ConfigDataProxy::Load() {
    // Cleared before the copy routine starts, since that routine sets it again when it ends;
    // clearing it afterwards could wipe out a finished copy.
    m_isDone = false;
    LoadFromFile();
    // The routine gets its own list of names, so it does not walk m_picDic while it is suspended
    // between two files.
    std::vector<std::string> names;
    for (const auto& [name, picture] : m_picDic)
        names.push_back(name);
    m_Copy = m_Routines.StartRoutine(CopyThumbnails(std::move(names), this));
    ServerConfig::Instance().RequestGroupConfig();
    // Must come before SelectNextQuote, which looks up both the quotes and their translated texts
    // in these tables.
    LoadTables();
    engine::Log::Info("LocalConfig quate={} language={}", _tables.QuoteList.size(), _tables.Language.size());
    SelectNextQuote();
}

// A missing or malformed list leaves the map as it is, and a bad entry costs only itself: the loop
// logs it and goes on with the next one.
void ConfigDataProxy::LoadFromFile() {
    auto bytes = LoadByteBuf("buildin_pic");
    if (!bytes) return;
    auto json = engine::ParseJson(engine::AsText(*bytes));
    if (!json || !json->is_array()) {
        engine::Log::Error("The built-in picture list is no JSON list");
        return;
    }
    for (const engine::Json& entry : *json) {
        auto picture = std::make_shared<BuiltinPicture>();
        std::string error;
        if (!entry.is_object() || !engine::RecordFromJson(*picture, entry, &error)) {
            engine::Log::Error("A built-in picture entry does not read: {}", error);
            continue;
        }
        const std::string& name = picture->picName();
        // The name is the map key and also part of the thumbnail's source path in CopyThumbnails,
        // so it has to be present, usable as a file name and unique. Of two entries with one name
        // the first is kept.
        if (name.empty() || !engine::IsSafeName(name) || m_picDic.Contains(name)) {
            engine::Log::Error("The built-in picture \"{}\" is skipped: no name, an unusable one or listed twice",
                               name);
            continue;
        }
        // The list keeps the names in file order. It is filled before the map because `name`
        // refers into the picture that the next line gives away.
        m_buildInPicList.push_back(name);
        m_picDic.Insert(name, std::move(picture));
    }
}

void ConfigDataProxy::LoadTables() {
    if (auto quotes = ReadTable("quotelist")) {
        const int id = quotes->ColumnIndex("Id"), author = quotes->ColumnIndex("Author"),
                  content = quotes->ColumnIndex("Content"), day = quotes->ColumnIndex("Day");
        // All four columns are required; if one is missing no quote is loaded, rather than quotes
        // with blank parts.
        if (id >= 0 && author >= 0 && content >= 0 && day >= 0) {
            for (std::size_t row = 0; row < quotes->RowCount(); ++row) {
                Quote quote{static_cast<int>(quotes->Int(row, id)), quotes->Text(row, author),
                            quotes->Text(row, content), static_cast<int>(quotes->Int(row, day))};
                // The first row with an id wins. A later duplicate is dropped from the list as
                // well as the index, so the list and its index always agree.
                if (_tables.quoteIndex.contains(quote.Id)) continue;
                // The size before the push is the position the row is about to get: 0 for the
                // first, 1 for the second. Positions are stored instead of pointers because a
                // growing vector moves its elements.
                _tables.quoteIndex[quote.Id] = _tables.QuoteList.size();
                _tables.QuoteList.push_back(std::move(quote));
            }
        }
    }
    if (auto language = ReadTable("language")) {
        const int id = language->ColumnIndex("Id");
        if (id >= 0) {
            for (std::size_t row = 0; row < language->RowCount(); ++row) {
                Lang lang{language->Text(row, id), {}};
                // Each column other than the id becomes one text, keyed by the column's header.
                // GetLanguage searches by language name, so a header has to match that name
                // exactly to be found.
                for (std::size_t column = 0; column < language->Columns().size(); ++column)
                    if (static_cast<int>(column) != id)
                        lang.texts[language->Columns()[column].name] = language->Text(row, column);
                if (_tables.languageIndex.contains(lang.Id)) continue;
                _tables.languageIndex[lang.Id] = _tables.Language.size();
                _tables.Language.push_back(std::move(lang));
            }
        }
    }
}

// The names are taken by value because a coroutine outlives the call that started it; a reference
// to the caller's vector would dangle after the first wait. `self` has to stay alive until the
// routine ends.
engine::Routine ConfigDataProxy::CopyThumbnails(std::vector<std::string> names, ConfigDataProxy* self) {
    if (!GamePrefs::GetBool(Key_IsCopyImagesIconToBuiltinFolder, false)) {
        const std::string source = FileUtil::GetStreamingAssetsPathForWWW() + "ImagePic/";
        for (const std::string& name : names) {
            // The callback holds its own share of this buffer, so the result has a valid place to
            // go whichever of the two lets go first.
            auto bytes = std::make_shared<std::optional<engine::Bytes>>();
            co_await AwaitHelper::LoadStreamingAsset(
                source + name + ".bytes", [bytes](const std::optional<engine::Bytes>& read) { *bytes = read; });
            const auto& answer = *bytes;
            if (!answer) continue;
            const engine::Bytes& read = *answer;
            const std::string target = GamePathDefine::GetBuiltinThumbnailPath(name);
            // An empty target path is treated like a failed write: it is logged and the loop moves
            // on to the next thumbnail.
            if (target.empty() || !FileUtil::WriteAllBytes(target, read, false))
                engine::Log::Error("Copy内置缩略图失败, msg = {}", target);
        }
        // Set only after the whole loop, so a copy that is cut off half way starts again from the
        // first name in the next run.
        GamePrefs::SetBool(Key_IsCopyImagesIconToBuiltinFolder, true);
    }
    // Stands outside the condition so that a run with nothing to copy reports done too.
    self->m_isDone = true;
}

std::shared_ptr<BuiltinPicture> ConfigDataProxy::GetBuiltinPicture(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto* found = m_picDic.Get(name);
    return found ? *found : nullptr;
}

bool ConfigDataProxy::IsBuiltinPicture(const std::string& name) const {
    return !name.empty() && m_picDic.Contains(name);
}

// The language proxy may not be there yet; the system language then stands in for the player's
// setting.
std::string ConfigDataProxy::CurrentLanguageName() {
    auto* language = DataManager::Instance().GetData<LanguageProxy>();
    return language ? language->CurrentLanguage() : LanguageProxy::SystemLanguage();
}

// None means that the key has no row, while an empty string can mean that the row has neither the
// current language nor an English column. SelectNextQuote and CheckRefreshQuoteLanguage treat both
// as "no text".
std::optional<std::string> ConfigDataProxy::GetLanguage(std::string_view key) const {
    const Lang* row = _tables.GetLang(key);
    if (!row) return std::nullopt;
    const std::string language = CurrentLanguageName();
    auto found = row->texts.find(language);
    if (found == row->texts.end()) {
        engine::Log::Info("GetLanguage lang is null: {}", language);
        found = row->texts.find("English");
        if (found == row->texts.end()) return std::string();
    }
    return found->second;
}

void ConfigDataProxy::AddDefaultPictureClass(engine::OrderedMap<int, std::shared_ptr<PictureClass>>* map) {
    if (!map) return;
    // The map is emptied first, so categories the caller had put in do not survive next to the
    // defaults.
    map->Clear();
    for (const auto& [id, name] : kDefaultClasses)
        AddMapConfig(id, std::string(name), *map);
}

// An id that is already present gets a new object in its old slot. Whoever still holds the earlier
// shared pointer keeps the earlier category.
void ConfigDataProxy::AddMapConfig(int id, const std::string& name,
                                   engine::OrderedMap<int, std::shared_ptr<PictureClass>>& map) {
    auto picture = std::make_shared<PictureClass>(id, name);
    if (auto* existing = map.Get(id))
        *existing = std::move(picture);
    else
        map.Insert(id, std::move(picture));
}

void ConfigDataProxy::AddDefaultClassList(std::vector<int>* list) {
    if (!list) return;
    list->clear();
    // A part that is no number becomes -1 instead of being dropped, so the list keeps one entry
    // per part.
    for (std::string_view part : engine::Split(kDefaultClassOrder, ','))
        list->push_back(engine::ParseInt(part).value_or(-1));
}

// Picks at most once per calendar day. A quote due on the coming active day goes first; otherwise
// one is drawn from those without a fixed day. The result goes to the "next" keys, so the quote in
// the current keys is not replaced here.
void ConfigDataProxy::SelectNextQuote() {
    // Runs before the same-day return, so that a language changed later in the day still reaches
    // the stored quotes.
    CheckRefreshQuoteLanguage();
    const engine::DateTime now = engine::DateTime::Now();
    if (GameUtil::IsSameDay(SelectDay(engine::DateTime()), now)) {
        engine::Log::Info("[Quote] SelectNextQuate same day return");
        return;
    }
    const int lastId = GamePrefs::GetInt(Key_Splash_Quote_Id, 0);
    const int day = GlobalData::activeDayCount();
    const Quote* chosen = nullptr;
    for (const Quote& quote : _tables.QuoteList) {
        // With an active day count of 4 this looks for Day 5. If several rows carry that day, the
        // first in table order is taken.
        if (quote.Day == day + 1) {
            chosen = &quote;
            break;
        }
    }
    if (!chosen) {
        std::vector<const Quote*> pool;
        // Quotes tied to some other day stay out of the draw, and so does the current quote, so
        // that it is not drawn twice running.
        for (const Quote& quote : _tables.QuoteList)
            if (quote.Day <= 0 && quote.Id != lastId) pool.push_back(&quote);
        if (!pool.empty()) {
            // Static, so the generator is seeded by the first draw only and later draws continue
            // its sequence.
            static std::mt19937 random(static_cast<unsigned>(now.Ticks()));
            chosen = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        }
    }
    if (!chosen) {
        // No quote qualifies: the next quote stays as it was, and the day still counts as handled.
        engine::Log::Info("[Quote] SelectNextQuate no quote qualifies");
    } else {
        const std::string content = GetLanguage(chosen->Content).value_or("");
        const std::string author = GetLanguage(chosen->Author).value_or("");
        // Both texts must exist before a key is written; otherwise the next quote stays complete
        // as it was, instead of mixing an old author with a new content.
        if (content.empty() || author.empty()) {
            engine::Log::Error("[Quote] SelectNextQuate quate content is null!! id: {}", chosen->Id);
        } else {
            GamePrefs::SetString(Key_Splash_Quote_Author_Next, author);
            GamePrefs::SetString(Key_Splash_Quote_Content_Next, content);
            GamePrefs::SetInt(Key_Splash_Quote_Id_Next, chosen->Id);
        }
    }
    // The day is stamped whether or not a quote was stored, which stops further attempts until
    // tomorrow and lets CheckUseNextQuote tell when the day has changed.
    GamePrefs::SetString(Key_Splash_Quote_Select_Time, GlobalData::ParseDateTimeToString(now));
    GamePrefs::SetString(Key_Splash_Quote_Save_Language, CurrentLanguageName());
    GamePrefs::Save();
    engine::Log::Info("[Quote] SelectNextQuate day:{} id:{}", day + 1, chosen ? chosen->Id : 0);
}

// The preferences hold finished texts, not table keys, so after a language change they are rebuilt
// from the stored quote ids.
void ConfigDataProxy::CheckRefreshQuoteLanguage() {
    const std::string language = CurrentLanguageName();
    if (GamePrefs::GetString(Key_Splash_Quote_Save_Language, "") == language) return;
    auto retranslate = [this](std::string_view idKey, std::string_view authorKey, std::string_view contentKey) {
        const Quote* quote = _tables.GetQuote(GamePrefs::GetInt(idKey, 0));
        if (!quote) return;
        const std::string author = GetLanguage(quote->Author).value_or("");
        const std::string content = GetLanguage(quote->Content).value_or("");
        // Author and content are replaced together or not at all, so a quote never shows two
        // languages.
        if (author.empty() || content.empty()) return;
        GamePrefs::SetString(authorKey, author);
        GamePrefs::SetString(contentKey, content);
    };
    retranslate(Key_Splash_Quote_Id, Key_Splash_Quote_Author, Key_Splash_Quote_Content);
    retranslate(Key_Splash_Quote_Id_Next, Key_Splash_Quote_Author_Next, Key_Splash_Quote_Content_Next);
    GamePrefs::SetString(Key_Splash_Quote_Save_Language, language);
    GamePrefs::Save();
    engine::Log::Info("CheckRefreshQuoteLanguage => {}", language);
}

// Has to run before SelectNextQuote on a new day, because that call overwrites the next keys and
// stamps today. For a quote selected on Monday, calls on Monday change nothing; on Tuesday the
// first call moves it to the current keys, and once SelectNextQuote has run, later calls that day
// return early.
void ConfigDataProxy::CheckUseNextQuote() {
    const std::string stored = GamePrefs::GetString(Key_Splash_Quote_Select_Time, "");
    const engine::DateTime today = engine::DateTime::Now();
    if (stored.empty() || GameUtil::IsSameDay(SelectDay(today), today)) return;
    const int id = GamePrefs::GetInt(Key_Splash_Quote_Id_Next, 0);
    GamePrefs::SetInt(Key_Splash_Quote_Id, id);
    GamePrefs::SetString(Key_Splash_Quote_Author, GamePrefs::GetString(Key_Splash_Quote_Author_Next, ""));
    GamePrefs::SetString(Key_Splash_Quote_Content, GamePrefs::GetString(Key_Splash_Quote_Content_Next, ""));
    engine::Log::Info("[Quote] Use Next Quoate {}", id);
}

// Fills the current keys only. The next quote, the selection day and the saved language stay as
// they are, so the daily selection goes on unaffected.
void ConfigDataProxy::SaveDefaultQuote(int id, const std::string& author, const std::string& content) {
    GamePrefs::SetInt(Key_Splash_Quote_Id, id);
    GamePrefs::SetString(Key_Splash_Quote_Author, author);
    GamePrefs::SetString(Key_Splash_Quote_Content, content);
    engine::Log::Info("[Quote] SaveDefaultQuote");
}

} // namespace pv
