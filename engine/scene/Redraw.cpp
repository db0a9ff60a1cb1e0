#include "engine/scene/Redraw.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

struct Hooks {
    std::vector<Redraw::Test> tests;
    std::vector<std::pair<Redraw::Hook, Redraw::Hook>> draws;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

} // namespace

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
    bool due = std::exchange(s_Marked, false);
    for (const Test& test : TheHooks().tests)
        if (test.IsAlive() && test()) due = true;
    return due;
}

void Redraw::Ran(bool drew) {
    s_LastDrew = drew;
    ++(drew ? s_Drawn : s_Skipped);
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
