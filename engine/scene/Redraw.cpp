#include "engine/scene/Redraw.h"

#include <algorithm>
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

void Redraw::Mark(Transform& transform) {
    // Once the whole frame draws, where a change shows no longer matters.
    if (s_Marked) return;
    const Scope& scope = TheHooks().scope;
    if (scope && scope(transform)) return;
    s_Marked = true;
}

void Redraw::MarkArea(const Area& area) {
    if (area.Empty()) return;
    s_Area = s_Area ? s_Area->Union(area) : area;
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
    const std::optional<Area> area = std::exchange(s_Area, std::nullopt);
    s_DueArea = whole ? std::nullopt : area;
    return whole || area.has_value();
}

void Redraw::Ran(bool drew) {
    s_LastDrew = drew;
    ++(drew ? s_Drawn : s_Skipped);
    if (drew && s_DueArea) ++s_DrawnInPart;
    s_LastArea = drew ? std::exchange(s_DueArea, std::nullopt) : std::nullopt;
    s_DueArea.reset();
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
