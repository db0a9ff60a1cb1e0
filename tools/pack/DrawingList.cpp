/*
 * Reads a plain-text list of drawings and merges it into a JSON catalogue. Parsed lines become
 * ListedDrawing records; WithDrawings resolves their category names to ids and files each record
 * under the gallery or the daily pool, which OrderDailyPool then reorders by the families FamilyOf
 * derives from the ids. The first problem stops the work: `error`, which must not be null, gets
 * the message and the caller gets no partial result.
 */
#include "tools/pack/DrawingList.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Json.h"

namespace tools {
namespace {

// Gallery drawings arrive a few a day, in the list's order, after that day's pictures of the catalogue itself.
constexpr int kDrawingsPerDay = 6;
constexpr int kDrawingOrderBase = 100;

// Drops empty pieces, so "Cat,,Dog," gives two names and "," gives none, which the "no category"
// check below then catches.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

} // namespace

std::optional<std::vector<ListedDrawing>> ReadDrawingList(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::vector<ListedDrawing> list;
    // Counts blank and comment lines too, so that messages point at the real line of the file.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty()) continue;
        auto fail = [&](const std::string& message) {
            *error = fmt::format("{}:{}: {}", file.string(), number, message);
            return std::nullopt;
        };
        // Blanks part the fields, so "Cat, Dog" would leave "Dog" to be read as a flag and
        // refused.
        if (words.size() < 3) return fail("a drawing needs an id, a source and its categories");
        ListedDrawing drawing;
        drawing.id = words[0];
        drawing.source = words[1];
        drawing.categories = Split(words[2], ',');
        const bool idOk = !drawing.id.empty() && drawing.id.size() <= 64 &&
                          std::all_of(drawing.id.begin(), drawing.id.end(), [](char c) {
                              return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                          });
        if (!idOk) return fail(fmt::format("'{}' is not a picture id (lower case, digits and _)", drawing.id));
        if (drawing.categories.empty()) return fail("no category");
        for (std::size_t w = 3; w < words.size(); ++w) {
            const std::string& flag = words[w];
            if (flag == "builtin") {
                drawing.builtin = true;
            } else if (flag == "daily") {
                drawing.daily = true;
            } else if (flag == "locked") {
                drawing.locked = true;
            } else if (flag.starts_with("setting=")) {
                // 8 is the length of "setting="; with nothing after it the field stays empty, as
                // if the flag were absent.
                drawing.setting = flag.substr(8);
            } else {
                return fail(fmt::format("unknown flag '{}' (builtin, daily, locked, setting=NAME)", flag));
            }
        }
        // Tested after the loop, so the order of the two flags does not matter.
        if (drawing.builtin && drawing.locked) return fail("a built-in picture cannot be locked");
        if (std::any_of(list.begin(), list.end(), [&](const auto& d) { return d.id == drawing.id; }))
            return fail(fmt::format("{} is listed twice", drawing.id));
        list.push_back(std::move(drawing));
    }
    return list;
}

// "mandala_04" loses "04", then the underscore, and gives "mandala". An underscore goes only when
// digits followed it, and an id that would shrink to nothing, such as "2024", is its own family.
std::string FamilyOf(std::string_view id) {
    std::size_t end = id.size();
    while (end > 0 && id[end - 1] >= '0' && id[end - 1] <= '9')
        --end;
    if (end < id.size() && end > 0 && id[end - 1] == '_') --end;
    return std::string(id.substr(0, end == 0 ? id.size() : end));
}

void OrderDailyPool(engine::Json& daily) {
    if (!daily.is_array() || daily.size() < 3) return;
    std::map<std::string, std::vector<engine::Json>> waiting;
    // The map sorts by name, so this keeps the pool's own order for breaking ties.
    std::vector<std::string> firstSeen;
    for (const engine::Json& entry : daily) {
        const std::string family = FamilyOf(entry.value("id", ""));
        if (!waiting.contains(family)) firstSeen.push_back(family);
        waiting[family].push_back(entry);
    }
    // Each day takes the family with the most left that differs from yesterday's (and, on the last day, from the
    // first day's); among equals the one listed first.
    engine::Json ordered = engine::Json::array();
    std::string previous, first;
    const std::size_t total = daily.size();
    while (ordered.size() < total) {
        // The closing entry has two neighbours, because the pool is walked round. Families A, A,
        // B, C come out as A, B, A, C.
        const bool last = ordered.size() + 1 == total;
        std::string chosen;
        std::size_t most = 0;
        for (const std::string& family : firstSeen) {
            const std::size_t left = waiting[family].size();
            if (left == 0 || family == previous || (last && family == first)) continue;
            if (left > most) {
                most = left;
                chosen = family;
            }
        }
        // Every family with entries left was barred, so the rule gives way. A, A, A, B becomes A,
        // B, A, A: only A remains for the last place.
        if (chosen.empty()) {
            for (const std::string& family : firstSeen) {
                if (!waiting[family].empty()) {
                    chosen = family;
                    break;
                }
            }
        }
        // Taking from the front keeps a family's members in their original order.
        auto& queue = waiting[chosen];
        ordered.push_back(queue.front());
        queue.erase(queue.begin());
        if (ordered.size() == 1) first = chosen;
        previous = chosen;
    }
    daily = std::move(ordered);
}

std::optional<engine::Json> WithDrawings(engine::Json catalogue, const engine::Json& categories,
                                         const std::vector<ListedDrawing>& drawings, std::string* error) {
    std::map<std::string, int> idOf;
    for (const engine::Json& category : categories) {
        if (category.is_object()) idOf[category.value("name", "")] = category.value("id", 0);
    }
    if (!catalogue.is_object()) catalogue = engine::Json::object();
    engine::Json& gallery = catalogue["gallery"];
    engine::Json& daily = catalogue["daily"];
    // operator[] adds a null for an absent key; this turns it into an array that can be appended
    // to.
    if (!gallery.is_array()) gallery = engine::Json::array();
    if (!daily.is_array()) daily = engine::Json::array();
    int placed = 0;
    for (const ListedDrawing& drawing : drawings) {
        engine::Json ids = engine::Json::array();
        for (const std::string& name : drawing.categories) {
            const auto found = idOf.find(name);
            if (found == idOf.end()) {
                *error = fmt::format("{}: no category named {} in categories.json", drawing.id, name);
                return std::nullopt;
            }
            ids.push_back(found->second);
        }
        // Only the id and the category ids reach the catalogue; the record's other fields are not
        // copied.
        engine::Json entry{{"id", drawing.id}, {"categories", std::move(ids)}};
        if (drawing.daily) {
            daily.push_back(std::move(entry));
            continue;
        }
        // From today back into the past, beside the pictures the catalogue dates itself.
        entry["daysAgo"] = placed / kDrawingsPerDay;
        // `placed` counts gallery drawings only. The seventh has placed = 6, hence daysAgo 1 and
        // order 100, while the sixth has daysAgo 0 and order 105.
        entry["order"] = kDrawingOrderBase + placed % kDrawingsPerDay;
        gallery.push_back(std::move(entry));
        ++placed;
    }
    // Runs over the whole pool, so entries the catalogue already had may move as well.
    OrderDailyPool(daily);
    return catalogue;
}

} // namespace tools
