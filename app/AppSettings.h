#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace pv {

/// Which program reads the flags: the game, or the driver that plays it from a script (which adds `--seed` and has
/// its own defaults for the size and the album).
enum class FlagSet { Game, Driver };

/// What the flags, the PRISMVALE_<NAME> environment variables and the `--config` file set. Empty texts mean the
/// default, which the start-up works out (the data folder from XDG_DATA_HOME, the album from the pictures folder,
/// the language from the locale).
struct AppSettings {
    std::string dataDir;
    std::string albumDir;
    /// "HOST:PORT" each. Without an API host and a CDN host the game serves its content itself.
    std::string apiHost;
    std::vector<std::string> cdnHosts;
    /// PEM file of the authorities that the configured hosts' certificates are checked against.
    std::string caFile;
    /// Sixteen characters shared with the API server for its enciphered replies.
    std::string serverKey;
    glm::ivec2 size{648, 1152};
    std::string language;
    bool offline = false;
    /// A JSON profile of the phone that `device/` plays.
    std::string deviceProfile;
    bool debugConsole = false;
    /// The driver's seed of the shared random numbers.
    std::optional<std::uint64_t> seed;

    /// True when the game starts its own content server (no host given).
    bool ServesItself() const { return apiHost.empty() && cdnHosts.empty(); }
};

/// What reading the flags came to.
struct FlagsOutcome {
    /// Stop at once with this exit code (after --help, or for bad flags); `message` then says why or holds the help.
    std::optional<int> exitCode;
    std::string message;
};

/// Reads the command line, then the `--config` file for what it left unset, then the environment. Does no I/O but
/// reading that file; the values are checked for form (sizes, hosts, key length), not for existence.
FlagsOutcome ParseFlags(int argc, const char* const* argv, FlagSet set, AppSettings& settings);

/// "WxH" with both sides from 1 to 8192; none otherwise.
std::optional<glm::ivec2> ParseSize(std::string_view text);
/// "HOST:PORT" with a port from 1 to 65535; false otherwise.
bool IsHostAndPort(std::string_view text);

/// The game's name of a locale's language ("de_DE.UTF-8" gives "German", "zh_TW" "ChineseTraditional"); "English"
/// for an empty, "C" or "POSIX" locale, "Unknown" for a language the game has no name for.
std::string LanguageOfLocale(std::string_view locale);

} // namespace pv
