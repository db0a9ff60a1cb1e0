#include "tools/drive/NetFaults.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace tools {
namespace {

enum class Fault { Status, Cut, Corrupt, Late, Dropped };

// How the game's log names what came from a path: a file by its path, an API call by its method ("gallery: ...").
std::string Naming(const std::string& path) {
    constexpr std::string_view kApi = "/hva01/v1/";
    if (path.starts_with(kApi)) return path.substr(kApi.size()) + ':';
    return path;
}

void Fail(server::Reply& reply, int status) {
    reply.file.clear();
    reply.headers.clear();
    reply.status = status;
    reply.contentType = "text/plain";
    reply.body = "unavailable\n";
}

} // namespace

void NetFaults::SetMode(Mode mode) {
    std::lock_guard lock(m_Mutex);
    m_Mode = mode;
}

NetFaults::Mode NetFaults::GetMode() const {
    std::lock_guard lock(m_Mutex);
    return m_Mode;
}

int NetFaults::Faulted() const {
    std::lock_guard lock(m_Mutex);
    return m_Faulted;
}

bool NetFaults::Explains(std::string_view line) const {
    std::lock_guard lock(m_Mutex);
    return std::ranges::any_of(m_Damaged, [line](const std::string& path) { return line.find(path) != line.npos; });
}

std::optional<NetFaults::Mode> NetFaults::Parse(std::string_view name) {
    for (Mode mode : {Mode::Off, Mode::Flaky, Mode::Down})
        if (Name(mode) == name) return mode;
    return std::nullopt;
}

std::string_view NetFaults::Name(Mode mode) {
    switch (mode) {
    case Mode::Off:
        return "off";
    case Mode::Flaky:
        return "flaky";
    case Mode::Down:
        return "down";
    }
    return "off";
}

void NetFaults::OnReply(const server::ServedRequest& request, server::Reply& reply) {
    std::unique_lock lock(m_Mutex);
    if (m_Mode == Mode::Off || m_Stopping) return;
    // Each reply's fate follows from the seed, the request and how often it was asked before, not from the order in
    // which the server's workers happen to reach this: a run replays whatever the machine's load.
    const std::string key = request.method + ' ' + request.path;
    const std::uint64_t asked = m_Asked[key]++;
    engine::Random random(m_Seed ^ std::hash<std::string>{}(key) ^ (asked * 0x9e3779b97f4a7c15ULL));
    if (m_Mode == Mode::Flaky && random.Value() < 0.5f) return;
    ++m_Faulted;
    const Fault fault = m_Mode == Mode::Down ? (random.Value() < 0.5f ? Fault::Status : Fault::Dropped)
                                             : static_cast<Fault>(random.Range(0, 5));
    switch (fault) {
    case Fault::Status:
        Fail(reply, random.Value() < 0.5f ? 500 : 503);
        break;
    case Fault::Dropped:
        // The connection goes after the headers.
        reply.cutAfter = 0;
        break;
    case Fault::Cut:
        if (reply.ReadFileIntoBody()) reply.cutAfter = reply.body.size() / 2;
        m_Damaged.insert(Naming(request.path));
        break;
    case Fault::Corrupt:
        m_Damaged.insert(Naming(request.path));
        if (reply.ReadFileIntoBody() && !reply.body.empty()) {
            const std::size_t at = random.Below(reply.body.size());
            reply.body[at] = static_cast<char>(reply.body[at] ^ 0x5a);
        }
        break;
    case Fault::Late: {
        const auto delay = std::chrono::milliseconds(random.Range(300, 1500));
        m_Stopped.wait_for(lock, delay, [this] { return m_Stopping; });
        break;
    }
    }
}

void NetFaults::OnStop() {
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
    m_Stopped.notify_all();
}

} // namespace tools
