#pragma once

// A hostile server: the sound server's replies, changed the way a broken or malicious server would change them. The
// game must survive every mode: nothing written outside its data folder, and the player always has a way on.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ContentServer.h"

namespace server {

enum class HostileMode {
    /// Pictures named like paths ("../..", "/tmp/x", "a/b", control characters, 300 bytes) and asset URLs that
    /// climb out of the CDN or name other schemes.
    PathNames,
    /// API replies with tens of thousands of pictures and megabytes of padding; every file tens of megabytes of noise.
    Huge,
    /// Every reply ends half-way, although its length announced the whole.
    Cut,
    /// API replies nested a hundred thousand levels deep.
    Nested,
    /// API replies marked enciphered that do not decipher: noise, text that is no Base64, a wrong key.
    Undecipherable,
    /// The catalogue's MD5s match none of the files.
    WrongMd5,
    /// Packages whose compressed parts unpack to hundreds of megabytes.
    ZipBomb,
    /// Images, alone and inside packages, whose headers claim 30000 x 30000 pixels.
    ImageBomb,
    /// Served with a certificate that the client was never told to trust. A server option: the tap changes nothing.
    UntrustedCertificate,
    /// Every reply redirects: to file URLs inside and outside a data folder, to the packed-asset form, to itself.
    FileRedirect,
    /// Every reply comes a byte a second.
    Trickle,
    /// Every reply sends its headers and then nothing, keeping the connection open until the server stops.
    NeverCloses,
};

/// The mode's name on the command line ("path-names", "zip-bomb", ...); none for an unknown name.
std::optional<HostileMode> HostileModeFromName(std::string_view name);
std::string_view HostileModeName(HostileMode mode);
std::vector<HostileMode> AllHostileModes();

/// Applies one mode to every reply. `serverKey` is the server's reply key (empty: replies in clear), so that the tap
/// can read and rewrite enciphered API replies. Thread-safe.
class HostileTap : public Tap {
public:
    HostileTap(HostileMode mode, std::string serverKey);

    void OnReply(const ServedRequest& request, Reply& reply) override;
    /// Lets every held reply end.
    void OnStop() override;

    /// How many replies the tap changed.
    int Changed() const { return m_Changed.load(); }

    /// The names and URLs the path mode hands out, for a test that looks for files they may have made.
    static const std::vector<std::string>& PathLikeNames();
    static const std::vector<std::string>& PathLikeUrls();

private:
    bool ChangeApi(const ServedRequest& request, Reply& reply, int count);
    bool ChangeFile(const ServedRequest& request, Reply& reply, int count);
    /// Waits a second (Trickle) or until the server stops (NeverCloses); whether to send the next byte.
    bool Pace();

    HostileMode m_Mode;
    std::string m_ServerKey;
    std::atomic<int> m_Count = 0;
    std::atomic<int> m_Changed = 0;
    std::mutex m_StopLock;
    std::condition_variable m_Stopped;
    bool m_Stopping = false;
};

} // namespace server
