#include "engine/core/BackgroundWork.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Queries {
    std::mutex mutex;
    std::vector<std::pair<int, BackgroundWork::Query>> list;
    int nextId = 1;
};

Queries& State() {
    static Queries queries;
    return queries;
}

} // namespace

int BackgroundWork::Add(Query query) {
    Queries& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextId++;
    state.list.emplace_back(id, std::move(query));
    return id;
}

void BackgroundWork::Remove(int id) {
    Queries& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.list, [id](const auto& entry) { return entry.first == id; });
}

bool BackgroundWork::Any() {
    Queries& state = State();
    std::vector<Query> queries;
    {
        std::lock_guard lock(state.mutex);
        for (const auto& entry : state.list)
            queries.push_back(entry.second);
    }
    // Asked outside the lock: a query may itself add or remove queries.
    return std::ranges::any_of(queries, [](const Query& query) { return query && query(); });
}

} // namespace engine
