#include "engine/scene/Redraw.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Hooks {
    std::vector<Redraw::Test> tests;
    std::vector<std::pair<Redraw::Hook, Redraw::Hook>> draws;
    Redraw::Scope scope;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

} // namespace

Redraw::Area Redraw::Area::Union(const Area& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

bool Redraw::Area::Overlaps(const Area& other) const {
    return !Empty() && !other.Empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
}

namespace {

// Pixels a joined part may draw beyond the two it holds and still be drawn as one: a part of its own costs a pass over
// every draw that reaches it, about what this many pixels cost.
constexpr std::int64_t kSlack = 64 * 64;
// Cuts deeper than this join what overlaps instead (a part cut in pieces whose pieces join others, and so on).
constexpr int kMostCuts = 4;

// The pixels of `a` and `b` together, their overlap counted once.
std::int64_t Covered(const Redraw::Area& a, const Redraw::Area& b) {
    const Redraw::Area both{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return a.Pixels() + b.Pixels() - both.Pixels();
}

// Whether two parts are better drawn as the rectangle that holds them: it draws few pixels that neither holds.
bool Joins(const Redraw::Area& a, const Redraw::Area& b) {
    return a.Union(b).Pixels() - Covered(a, b) <= kSlack;
}

// What of `area` lies outside `other`, which it overlaps: up to four rectangles, none overlapping another.
std::vector<Redraw::Area> Cut(const Redraw::Area& area, const Redraw::Area& other) {
    std::vector<Redraw::Area> pieces;
    const int y0 = std::max(area.y0, other.y0), y1 = std::min(area.y1, other.y1);
    if (area.y0 < other.y0) pieces.push_back({area.x0, area.y0, area.x1, other.y0});
    if (area.y1 > other.y1) pieces.push_back({area.x0, other.y1, area.x1, area.y1});
    if (area.x0 < other.x0) pieces.push_back({area.x0, y0, other.x0, y1});
    if (area.x1 > other.x1) pieces.push_back({other.x1, y0, area.x1, y1});
    return pieces;
}

// Adds a part with no bound on their number. Of two parts that overlap and would make a much larger one together, the
// smaller is cut to what lies outside the larger: a small part at the edge of a wide one does not make it taller.
void Insert(Redraw::Areas& areas, Redraw::Area area, int cuts) {
    if (area.Empty()) return;
    // A joined part may reach others: look again until none joins.
    for (bool again = true; again;) {
        again = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            if (!(it->Overlaps(area) && cuts >= kMostCuts) && !Joins(*it, area)) continue;
            area = area.Union(*it);
            areas.erase(it);
            again = true;
            break;
        }
    }
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        if (!it->Overlaps(area)) continue;
        // The smaller of the two is cut to what lies outside the larger.
        const Redraw::Area other = *it;
        if (other.Pixels() > area.Pixels()) {
            for (const Redraw::Area& piece : Cut(area, other))
                Insert(areas, piece, cuts + 1);
            return;
        }
        areas.erase(it);
        Insert(areas, area, cuts + 1);
        for (const Redraw::Area& piece : Cut(other, area))
            Insert(areas, piece, cuts + 1);
        return;
    }
    areas.push_back(area);
}

} // namespace

void Redraw::AddArea(Areas& areas, const Area& area) {
    Insert(areas, area, 0);
    while (areas.size() > kMostAreas) {
        // Too many: join the two whose rectangle adds the fewest pixels, and whatever it overlaps then.
        std::size_t bestA = 0, bestB = 1;
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (std::size_t a = 0; a < areas.size(); ++a)
            for (std::size_t b = a + 1; b < areas.size(); ++b) {
                const std::int64_t added = areas[a].Union(areas[b]).Pixels() - areas[a].Pixels() - areas[b].Pixels();
                if (added < least) least = added, bestA = a, bestB = b;
            }
        const Area both = areas[bestA].Union(areas[bestB]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestA));
        // Joining what it overlaps, never cutting it: the number of parts only falls.
        Insert(areas, both, kMostCuts);
    }
}

std::optional<Redraw::Area> Redraw::LastFrameArea() {
    if (!s_LastAreas) return std::nullopt;
    Area all;
    for (const Area& area : *s_LastAreas)
        all = all.Union(area);
    return all;
}

void Redraw::Mark(Transform& transform) {
    // Once the whole frame draws, where a change shows no longer matters.
    if (s_Marked) return;
    const Scope& scope = TheHooks().scope;
    if (scope && scope(transform)) return;
    s_Marked = true;
}

void Redraw::MarkArea(const Area& area) {
    if (area.Empty()) return;
    if (!s_Areas) s_Areas.emplace();
    AddArea(*s_Areas, area);
}

void Redraw::SetScope(Scope scope) {
    TheHooks().scope = std::move(scope);
}

void Redraw::AddTest(Test test) {
    auto& tests = TheHooks().tests;
    std::erase_if(tests, [](const Test& t) { return !t.IsAlive(); });
    tests.push_back(std::move(test));
}

void Redraw::AddDrawHooks(Hook before, Hook after) {
    auto& draws = TheHooks().draws;
    std::erase_if(draws, [](const auto& pair) { return !pair.first.IsAlive() && !pair.second.IsAlive(); });
    draws.emplace_back(std::move(before), std::move(after));
}

bool Redraw::Due() {
    // The tests run first: those that know where their change shows mark that area.
    bool whole = false;
    for (const Test& test : TheHooks().tests)
        if (test.IsAlive() && test()) whole = true;
    if (std::exchange(s_Marked, false)) whole = true;
    std::optional<Areas> areas = std::exchange(s_Areas, std::nullopt);
    const bool any = areas.has_value();
    s_DueAreas = whole ? std::nullopt : std::move(areas);
    return whole || any;
}

void Redraw::Ran(bool drew) {
    s_LastDrew = drew;
    ++(drew ? s_Drawn : s_Skipped);
    if (drew && s_DueAreas) ++s_DrawnInPart;
    s_LastAreas = drew ? std::exchange(s_DueAreas, std::nullopt) : std::nullopt;
    s_DueAreas.reset();
}

void Redraw::BeforeDraw() {
    for (const auto& [before, after] : TheHooks().draws)
        if (before.IsAlive()) before();
}

void Redraw::AfterDraw() {
    const auto& draws = TheHooks().draws;
    for (auto it = draws.rbegin(); it != draws.rend(); ++it)
        if (it->second.IsAlive()) it->second();
}

} // namespace engine
