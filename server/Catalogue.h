#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "server/Days.h"

namespace server {

/// One file of a picture on the CDN: its path below the CDN root (no leading "/") and the hex MD5 of its bytes.
struct Asset {
    std::string url;
    std::string md5;
};

/// A gallery category. Id 0 is "All", which lists every gallery picture and is never written in an index.
struct Category {
    int id = 0;
    std::string name;
};

/// One artwork of the catalogue index.
struct CataloguePicture {
    std::string id;
    std::vector<int> categories;
    int kind = 0;           ///< the client's picture self type: 0 plain, 3 animated, 6 wallpaper, ...
    int daysAgo = 0;        ///< gallery pictures: listed that many days before today
    int order = 0;          ///< sort order among the pictures of one day, lowest first
    std::string unlockType; ///< "" free to paint, "1" unlocked by a rewarded video
    int extra = 0;          ///< 1 marks a featured picture
    /// By wire key ("picNpic", "picThumbnail", ...), in the order the index gives them.
    std::vector<std::pair<std::string, Asset>> assets;
};

/// A picture as one reply lists it: under its id for that feed, on its day.
struct ListedPicture {
    const CataloguePicture* picture = nullptr;
    std::string id;
    Day day;
    bool daily = false;
};

struct CataloguePage {
    std::vector<ListedPicture> pictures;
    bool isEnd = true;
};

/// The pictures the server lists: gallery pictures dated relative to today, and a pool from which each calendar
/// day draws its daily picture. Immutable once loaded, so any thread may read it.
class Catalogue {
public:
    /// The ten asset keys a picture record may carry, in wire order.
    static const std::vector<std::string_view>& AssetKeys();
    /// How many days back from today the daily feed reaches at most.
    static constexpr int kDailyDays = 365;
    /// How many days back from today it does reach: a year, or less when the pool is smaller, so that the feed never
    /// lists a picture twice.
    int DailyReach() const;

    /// Reads an index (see content/README.md). Entries with an unsafe id or asset path, or a malformed md5, are
    /// skipped with an error line; a document that is not an index gives none.
    static std::optional<Catalogue> FromJson(const engine::Json& index);

    /// Newest first from `start` (never later than today), of one category (0: all), in pages of whole days that
    /// hold at least `pageSize` pictures unless the category ends first.
    CataloguePage Gallery(int categoryId, Day start, Day today, std::size_t pageSize) const;
    /// One picture for each day from `start` back to `end`, both clamped to the days from DailyReach() days ago to
    /// today.
    CataloguePage Daily(Day start, Day end, Day today) const;
    /// A gallery id, or a daily id of a day in the daily window.
    std::optional<ListedPicture> Find(std::string_view id, Day today) const;

    /// The id under which `day` lists its daily picture; empty when the pool is empty.
    std::string DailyId(Day day) const;
    /// The categories that hold at least one gallery picture, in the index's order, "All" first.
    std::vector<Category> ListedCategories() const;
    /// The display name of a category; empty when the index does not name it.
    std::string CategoryName(int id) const;

    const std::vector<CataloguePicture>& GalleryPictures() const { return m_Gallery; }
    const std::vector<CataloguePicture>& DailyPool() const { return m_DailyPool; }

private:
    const CataloguePicture* DailyPicture(Day day) const;

    std::vector<Category> m_Categories;
    std::vector<CataloguePicture> m_Gallery;
    std::vector<CataloguePicture> m_DailyPool;
};

/// A relative path whose every segment is a safe name (`engine::IsSafeName`).
bool IsSafeRelativePath(std::string_view path);

} // namespace server
