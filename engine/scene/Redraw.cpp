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

void Redraw::AddArea(Areas& areas, const Area& area) {
    if (area.Empty()) return;
    // Two parts are drawn as one when the rectangle holding them has at most half again their pixels and a little
    // more (a small part beside another costs no pass of its own), and always when they overlap.
    constexpr std::int64_t kSlack = 64 * 64;
    const auto joins = [](const Area& a, const Area& b) {
        return a.Overlaps(b) || 2 * a.Union(b).Pixels() <= 3 * (a.Pixels() + b.Pixels()) + 2 * kSlack;
    };
    Area joined = area;
    // A joined part may reach others: look again until none joins.
    for (bool again = true; again;) {
        again = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            if (!joins(*it, joined)) continue;
            joined = joined.Union(*it);
            areas.erase(it);
            again = true;
            break;
        }
    }
    areas.push_back(joined);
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
        AddArea(areas, both);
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
