#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

namespace tools {

/// One line of the list of clip-art drawings the library is made of (content/drawings.txt).
struct ListedDrawing {
    std::string id;
    std::string source;                  ///< the drawing, relative to the clip-art folder
    std::vector<std::string> categories; ///< category names; the first is the picture's class
    bool builtin = false;                ///< the game ships it
    bool daily = false;                  ///< in the daily pool rather than the gallery
    bool locked = false;                 ///< a rewarded video unlocks it
    std::string setting;                 ///< the ground it is set on; empty for its category's
};

/// Reads the list: one drawing a line, `id source categories [builtin] [daily] [locked] [setting=NAME]`, fields
/// apart by blanks, `#` starting a comment. None, with the file and line in `error`, for a line it cannot read or
/// an id listed twice.
std::optional<std::vector<ListedDrawing>> ReadDrawingList(const std::filesystem::path& file, std::string* error);

/// The family a picture belongs to: its id without a trailing number (`mandala_04` is a mandala).
std::string FamilyOf(std::string_view id);

/// Orders a daily pool so that no two members of one family fall on neighbouring days, the last and the first
/// included (the feed walks the pool round). Keeps the order where it can; a pool that one family fills more than
/// half of cannot be ordered so and keeps its neighbours as few as the greedy choice leaves.
void OrderDailyPool(engine::Json& daily);

/// The catalogue sources with the listed drawings added: gallery drawings a few a day from today back, daily drawings
/// joined to the pool, the pool ordered by OrderDailyPool. Category names are looked up in `categories`
/// (content/categories.json); None, with the name in `error`, for one it lacks.
std::optional<engine::Json> WithDrawings(engine::Json catalogue, const engine::Json& categories,
                                         const std::vector<ListedDrawing>& drawings, std::string* error);

} // namespace tools
