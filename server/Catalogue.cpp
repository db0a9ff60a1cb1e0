/*
 * Reads the catalogue index and answers which pictures are visible on a given day. Gallery
 * pictures are dated by their distance from today, while daily pictures are picked from a pool by
 * the day's number. No query reads a clock or changes the catalogue: the caller passes today in.
 * Listed pictures point into the catalogue's own lists, so the catalogue must outlive the pages it
 * returns.
 */
#include "server/Catalogue.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"

namespace server {
namespace {

constexpr std::size_t kMaxNameBytes = engine::MaxSafeNameLength;
// A daily id is the day and the artwork's id: "d20250131_" + id.
constexpr std::string_view kDailyPrefix = "d";
constexpr std::size_t kDailyIdExtra = 10;

// Upper-case hex digits are refused.
bool IsHexMd5(std::string_view text) {
    return text.size() == 32 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A number in quotes or with a fraction counts as missing and gives the fallback.
int IntOr(const engine::Json& object, const char* key, int fallback) {
    auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

std::string TextOr(const engine::Json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An unsafe id, a negative age or a bad asset drops the whole picture. The other fields fall back
// to 0 or empty text without a log line.
std::optional<CataloguePicture> ReadPicture(const engine::Json& entry, std::size_t maxIdBytes) {
    if (!entry.is_object()) return {};
    CataloguePicture picture;
    picture.id = TextOr(entry, "id");
    if (!engine::IsSafeName(picture.id) || picture.id.size() > maxIdBytes) {
        engine::Log::Error("catalogue: picture id \"{}\" is not a safe name", picture.id);
        return {};
    }
    if (auto categories = entry.find("categories"); categories != entry.end() && categories->is_array()) {
        for (const engine::Json& id : *categories) {
            // Only positive ids are kept, because 0 stands for "all categories" in a query.
            if (id.is_number_integer() && id.get<int>() > 0) picture.categories.push_back(id.get<int>());
        }
    }
    picture.kind = IntOr(entry, "kind", 0);
    picture.daysAgo = IntOr(entry, "daysAgo", 0);
    picture.order = IntOr(entry, "order", 0);
    picture.unlockType = TextOr(entry, "unlockType");
    picture.extra = IntOr(entry, "extra", 0);
    if (picture.daysAgo < 0) {
        engine::Log::Error("catalogue: picture {} is dated after today", picture.id);
        return {};
    }
    auto assets = entry.find("assets");
    if (assets == entry.end() || !assets->is_object()) {
        engine::Log::Error("catalogue: picture {} has no assets", picture.id);
        return {};
    }
    // Only the known keys are looked up, so any other key in the index is ignored silently. The
    // known ones may be absent.
    for (std::string_view key : Catalogue::AssetKeys()) {
        auto asset = assets->find(key);
        if (asset == assets->end()) continue;
        // An asset that is not an object gets an empty url, which the next check refuses.
        Asset file{asset->is_object() ? TextOr(*asset, "url") : "", asset->is_object() ? TextOr(*asset, "md5") : ""};
        if (!IsSafeRelativePath(file.url) || !IsHexMd5(file.md5)) {
            engine::Log::Error("catalogue: asset {} of picture {} needs a relative path and a hex md5", key,
                               picture.id);
            return {};
        }
        picture.assets.emplace_back(std::string(key), std::move(file));
    }
    return picture;
}

bool ListsCategory(const CataloguePicture& picture, int categoryId) {
    return categoryId == 0 || std::ranges::find(picture.categories, categoryId) != picture.categories.end();
}

} // namespace

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty()) return false;
    for (std::size_t at = 0;;) {
        std::size_t slash = path.find('/', at);
        // On the last part `slash` is npos, and the count is then still large enough for substr to
        // run to the end. "ab/c.png" is checked as "ab" and then "c.png".
        if (!engine::IsSafeName(path.substr(at, slash - at))) return false;
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

const std::vector<std::string_view>& Catalogue::AssetKeys() {
    static const std::vector<std::string_view> keys{"picColorImg",
                                                    "picFrameImg",
                                                    "picNpic",
                                                    "picThumbnail",
                                                    "picColorfulThumbnail",
                                                    "picWallpaperThumbnail",
                                                    "picColorfulWallpaperThumbnail",
                                                    "picFaLine",
                                                    "picFaColor",
                                                    "picAb"};
    return keys;
}

// Gives none only if the index is not an object. A bad entry is logged or skipped and the rest
// still loads; a missing list stays empty.
std::optional<Catalogue> Catalogue::FromJson(const engine::Json& index) {
    if (!index.is_object()) return {};
    Catalogue catalogue;
    if (auto categories = index.find("categories"); categories != index.end() && categories->is_array()) {
        for (const engine::Json& entry : *categories) {
            if (!entry.is_object()) continue;
            Category category{IntOr(entry, "id", 0), TextOr(entry, "name")};
            // The comma and the bar separate entries in the category settings that Api builds from
            // these names.
            if (category.id <= 0 || category.name.empty() || category.name.find_first_of(",|") != std::string::npos) {
                engine::Log::Error("catalogue: category {} \"{}\" needs a positive id and a name without , or |",
                                   category.id, category.name);
                continue;
            }
            catalogue.m_Categories.push_back(std::move(category));
        }
    }
    auto readList = [&](const char* key, std::size_t maxIdBytes, std::vector<CataloguePicture>& into) {
        auto list = index.find(key);
        if (list == index.end() || !list->is_array()) return;
        // Ids are unique within one list only, and the first entry wins. The same id may stand in
        // both gallery and daily.
        std::unordered_set<std::string> ids;
        for (const engine::Json& entry : *list) {
            auto picture = ReadPicture(entry, maxIdBytes);
            if (!picture) continue;
            if (!ids.insert(picture->id).second) {
                engine::Log::Error("catalogue: picture id {} is listed twice in {}", picture->id, key);
                continue;
            }
            into.push_back(std::move(*picture));
        }
    };
    readList("gallery", kMaxNameBytes, catalogue.m_Gallery);
    // Daily ids get a shorter limit, so that the id with its day prefix still fits the name limit.
    readList("daily", kMaxNameBytes - kDailyIdExtra, catalogue.m_DailyPool);
    return catalogue;
}

CataloguePage Catalogue::Gallery(int categoryId, Day start, Day today, std::size_t pageSize) const {
    start = std::min(start, today);
    std::vector<ListedPicture> candidates;
    for (const CataloguePicture& picture : m_Gallery) {
        // Dates are relative: with daysAgo 3 a picture is dated 28 January on the 31st and 29
        // January a day later.
        Day day = today - std::chrono::days{picture.daysAgo};
        if (day <= start && ListsCategory(picture, categoryId)) candidates.push_back({&picture, picture.id, day});
    }
    std::ranges::sort(candidates, [](const ListedPicture& a, const ListedPicture& b) {
        if (a.day != b.day) return a.day > b.day;
        if (a.picture->order != b.picture->order) return a.picture->order < b.picture->order;
        // Ids are unique in the gallery, so this last comparison leaves no ties and the order is
        // the same for every call.
        return a.id < b.id;
    });
    CataloguePage page;
    std::size_t taken = 0;
    // A page may exceed pageSize to finish a day, so that a caller can go on from the day before
    // without missing or repeating pictures. With size 2 and days 31, 30, 30, 29 it takes three
    // and stops before the 29th.
    while (taken < candidates.size() && (taken < pageSize || candidates[taken].day == candidates[taken - 1].day)) {
        ++taken;
    }
    page.isEnd = taken == candidates.size();
    candidates.resize(taken);
    page.pictures = std::move(candidates);
    return page;
}

// A pool of 5 reaches back 4 days, which makes 5 with today, unless kDailyDays is smaller. The
// inner max turns the -1 of an empty pool into 0.
int Catalogue::DailyReach() const {
    // Day d shows pool entry d mod the pool's size, so that many days in a row show each picture once.
    return std::min(kDailyDays, std::max(0, static_cast<int>(m_DailyPool.size()) - 1));
}

// Walks from the newer day back to the older one, both included, within today and the reach. With
// today the 31st and a reach of 4, asking for 31 to 20 gives 31 to 27 and sets isEnd.
CataloguePage Catalogue::Daily(Day start, Day end, Day today) const {
    Day oldest = today - std::chrono::days{DailyReach()};
    CataloguePage page;
    page.isEnd = end <= oldest || m_DailyPool.empty();
    // The pool check keeps null pictures out of the page, since DailyPicture has none to give for
    // an empty pool.
    for (Day day = std::min(start, today); day >= std::max(end, oldest) && !m_DailyPool.empty();
         day -= std::chrono::days{1}) {
        page.pictures.push_back({DailyPicture(day), DailyId(day), day, true});
    }
    return page;
}

// Gallery ids are tried first, so one that looks like a daily id wins over it.
std::optional<ListedPicture> Catalogue::Find(std::string_view id, Day today) const {
    for (const CataloguePicture& picture : m_Gallery) {
        if (picture.id == id) return ListedPicture{&picture, picture.id, today - std::chrono::days{picture.daysAgo}};
    }
    // The size check comes first because it makes the read of the tenth character valid. In
    // "d20250131_rose" that is the underscore, and the eight characters before it are the day.
    if (id.size() <= kDailyIdExtra || !id.starts_with(kDailyPrefix) || id[kDailyIdExtra - 1] != '_') return {};
    auto day = ParseDay(id.substr(kDailyPrefix.size(), 8));
    // Rebuilding the id proves that the rest names the picture really shown that day. With an
    // empty pool the rebuilt id is empty and cannot match, so the picture below is not null.
    if (!day || *day > today || *day < today - std::chrono::days{DailyReach()} || DailyId(*day) != id) return {};
    return ListedPicture{DailyPicture(*day), std::string(id), *day, true};
}

const CataloguePicture* Catalogue::DailyPicture(Day day) const {
    if (m_DailyPool.empty()) return nullptr;
    // Consecutive days walk through the pool, so a picture comes back only after every other one has been shown.
    auto count = static_cast<long long>(m_DailyPool.size());
    // In C++ the remainder takes the sign of the dividend, so a day before the epoch needs the
    // second step: with 5 pictures, day -1 gives -1, then 4. A change in the pool's size or order
    // changes what a day shows, and daily ids given out earlier may no longer be found.
    long long index = ((day.time_since_epoch().count() % count) + count) % count;
    return &m_DailyPool[static_cast<std::size_t>(index)];
}

std::string Catalogue::DailyId(Day day) const {
    const CataloguePicture* picture = DailyPicture(day);
    return picture ? fmt::format("{}{}_{}", kDailyPrefix, FormatDay(day), picture->id) : std::string();
}

// Judged by the gallery alone: a category used only by daily pictures is not listed. An empty
// gallery lists nothing, not even "All".
std::vector<Category> Catalogue::ListedCategories() const {
    std::vector<Category> listed;
    if (m_Gallery.empty()) return listed;
    listed.push_back({0, "All"});
    for (const Category& category : m_Categories) {
        bool used = std::ranges::any_of(m_Gallery, [&](const CataloguePicture& p) {
            return std::ranges::find(p.categories, category.id) != p.categories.end();
        });
        if (used) listed.push_back(category);
    }
    return listed;
}

// An unknown id gives an empty name, and so does 0, because "All" is not among the stored
// categories.
std::string Catalogue::CategoryName(int id) const {
    auto found = std::ranges::find(m_Categories, id, &Category::id);
    return found == m_Categories.end() ? std::string() : found->name;
}

} // namespace server
