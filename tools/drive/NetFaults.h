#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Random.h"
#include "server/ContentServer.h"

namespace tools {

/// A poor connection between the game and its own content server. While `Flaky`, about half the replies fail in one
/// of the ways a real connection fails (an error status, a body cut short or with a changed byte, a reply that comes
/// up to a second and a half late); while `Down`, every reply fails. Each choice follows from the seed, the request
/// (its method and path: forms carry time stamps) and how many times it was asked before. Any thread.
class NetFaults : public server::Tap {
public:
    enum class Mode { Off, Flaky, Down };

    explicit NetFaults(std::uint64_t seed) : m_Seed(seed) {}

    void SetMode(Mode mode);
    Mode GetMode() const;
    /// How many replies have been changed so far.
    int Faulted() const;
    /// Whether a log line names a file or an API call ("gallery: ...") whose reply came cut short or with a changed
    /// byte, so that what the game said of it is the fault's doing.
    bool Explains(std::string_view line) const;

    /// "off", "flaky" or "down"; none otherwise.
    static std::optional<Mode> Parse(std::string_view name);
    static std::string_view Name(Mode mode);

    void OnReply(const server::ServedRequest& request, server::Reply& reply) override;
    /// Lets every delayed reply go at once.
    void OnStop() override;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Stopped;
    std::uint64_t m_Seed;
    std::unordered_map<std::string, std::uint64_t> m_Asked;
    std::set<std::string> m_Damaged;
    Mode m_Mode = Mode::Off;
    int m_Faulted = 0;
    bool m_Stopping = false;
};

} // namespace tools
