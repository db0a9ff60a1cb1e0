#pragma once

#include <functional>

namespace engine {

/// Whether anything runs beside the frames: transfers, worker jobs. The driver steps its clock no faster than real time
/// while something does, so that a download or a job has the time it would have on a phone. Sources add a query
/// (HttpClient does, task managers may); queries run on the main thread.
class BackgroundWork {
public:
    using Query = std::function<bool()>;

    /// Returns the id that removes the query.
    static int Add(Query query);
    static void Remove(int id);
    /// True when any query says its work is running.
    static bool Any();
};

} // namespace engine
