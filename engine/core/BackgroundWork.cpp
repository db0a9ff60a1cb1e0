#include "engine/core/BackgroundWork.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Settling {
    BackgroundWork::Query unsettled;
    BackgroundWork::Advance advance;
};

struct Queries {
    std::mutex mutex;
    std::vector<std::pair<int, BackgroundWork::Query>> list;
    std::vector<std::pair<int, Settling>> settling;
    std::vector<std::pair<int, BackgroundWork::Query>> outlasting;
    int nextId = 1;
    std::condition_variable moved;
    std::uint64_t moves = 0;
};

// Never destroyed: sources that outlive main (a video job held by a static) still remove themselves at exit.
Queries& State() {
    static auto* const queries = new Queries;
    return *queries;
}

// A source that cannot wake the waiter (a file being written by a thread that tells nobody) is looked at again after
// this long.
constexpr auto kLookAgain = std::chrono::milliseconds(1);

// Adds an entry to one of the lists; ids are counted across all of them.
template <class Entry>
int AddTo(std::vector<std::pair<int, Entry>> Queries::* list, Entry entry) {
    Queries& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextId++;
    (state.*list).emplace_back(id, std::move(entry));
    return id;
}

template <class Entry>
void RemoveFrom(std::vector<std::pair<int, Entry>> Queries::* list, int id) {
    Queries& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.*list, [id](const auto& entry) { return entry.first == id; });
}

// Whether any query of the list says yes, asked outside the lock: a query may itself add or remove queries.
bool AnySays(std::vector<std::pair<int, BackgroundWork::Query>> Queries::* list) {
    Queries& state = State();
    std::vector<BackgroundWork::Query> queries;
    {
        std::lock_guard lock(state.mutex);
        for (const auto& entry : state.*list)
            queries.push_back(entry.second);
    }
    return std::ranges::any_of(queries, [](const BackgroundWork::Query& query) { return query && query(); });
}

} // namespace

int BackgroundWork::Add(Query query) {
    return AddTo(&Queries::list, std::move(query));
}

void BackgroundWork::Remove(int id) {
    RemoveFrom(&Queries::list, id);
}

bool BackgroundWork::Any() {
    return AnySays(&Queries::list);
}

int BackgroundWork::AddOutlasting(Query outlasting) {
    return AddTo(&Queries::outlasting, std::move(outlasting));
}

void BackgroundWork::RemoveOutlasting(int id) {
    RemoveFrom(&Queries::outlasting, id);
}

bool BackgroundWork::AnyOutlasting() {
    return AnySays(&Queries::outlasting);
}

int BackgroundWork::AddSettling(Query unsettled, Advance advance) {
    return AddTo(&Queries::settling, Settling{std::move(unsettled), std::move(advance)});
}

void BackgroundWork::RemoveSettling(int id) {
    RemoveFrom(&Queries::settling, id);
}

void BackgroundWork::Notify() {
    Queries& state = State();
    {
        std::lock_guard lock(state.mutex);
        ++state.moves;
    }
    state.moved.notify_all();
}

bool BackgroundWork::Settle(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(maxSeconds, 0.0)));
    Queries& state = State();
    while (true) {
        std::vector<Settling> sources;
        std::uint64_t moves = 0;
        {
            std::lock_guard lock(state.mutex);
            for (const auto& entry : state.settling)
                sources.push_back(entry.second);
            moves = state.moves;
        }
        // Asked outside the lock, as in Any.
        bool advanced = false, unsettled = false;
        for (const Settling& source : sources) {
            if (!source.unsettled || !source.unsettled()) continue;
            unsettled = true;
            if (source.advance) {
                source.advance();
                advanced = true;
            }
        }
        if (!unsettled) return true;
        if (Clock::now() >= deadline) return false;
        if (advanced) continue;
        std::unique_lock lock(state.mutex);
        state.moved.wait_for(lock, kLookAgain, [&] { return state.moves != moves; });
    }
}

} // namespace engine
