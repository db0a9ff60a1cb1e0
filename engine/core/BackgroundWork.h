#pragma once

#include <functional>

namespace engine {

/// Whether anything runs beside the frames: transfers, worker jobs. Sources add a query (HttpClient does, task managers
/// may); queries run on the main thread.
///
/// A source may also say when its work is still moving off the main thread (a transfer being received, a job being
/// run), as against finished and waiting for a frame to collect it. A stepped run waits for that work with `Settle`
/// before each frame, so that a frame sees the same work finished whatever the machine's speed.
class BackgroundWork {
public:
    using Query = std::function<bool()>;
    /// Moves unsettled work forward from the main thread, waiting for it at most about a millisecond.
    using Advance = std::function<void()>;

    /// Returns the id that removes the query.
    static int Add(Query query);
    static void Remove(int id);
    /// True when any query says its work is running.
    static bool Any();

    /// `unsettled`: true while work runs off the main thread that no frame needs to move on. `advance`, if given, is
    /// called while waiting (a client that moves its transfers only when asked). Returns the id that removes them.
    static int AddSettling(Query unsettled, Advance advance = {});
    static void RemoveSettling(int id);
    /// Any thread: a source's work has moved on (a job ended), waking `Settle`.
    static void Notify();
    /// Main thread: blocks until no source has unsettled work, or `maxSeconds` of real time have passed. Returns
    /// whether everything settled.
    static bool Settle(double maxSeconds);

    /// `outlasting`: true while work runs that `Settle` leaves to go on beside the frames (a transfer from a server
    /// that trickles or never answers). A stepped run gives its frames no more than real time while any source says so,
    /// so that the game's time-outs meet such work as they would on a phone. Returns the id that removes it.
    static int AddOutlasting(Query outlasting);
    static void RemoveOutlasting(int id);
    static bool AnyOutlasting();
};

} // namespace engine
