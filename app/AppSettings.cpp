/*
 * Turns the command line, the config file and the environment into one AppSettings, or into an
 * exit code with a message. ParseFlags binds each option to a settings field or a local, lets
 * CLI11 fill them, and then has CheckValues judge the merged result, so a value meets the same
 * rules whichever source it came from. The size and the seed pass through locals first, because
 * their fields cannot take the raw text or show whether a value was given. LanguageOfLocale stands
 * apart from the flags: App::Start calls it when no language was set.
 */
#include "app/AppSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Text.h"

namespace pv {
namespace {

// The refusal text in CheckValues spells this limit out as a literal, so the two must change
// together.
constexpr int kMaxSide = 8192;
constexpr std::size_t kServerKeyLength = 16;

constexpr std::string_view kFooter = R"(
Every flag may also come from the environment as PRISMVALE_<NAME> (PRISMVALE_DATA_DIR=..., PRISMVALE_OFFLINE=1)
or from the --config file, one "name = value" line each (data-dir = "/tmp/p"; cdn-host = ["a:1", "b:2"]).
The command line wins over the file, which wins over the environment.

Without --api-host and --cdn-host the game starts its own content server on a loopback port, with a certificate
and a server key made for that run, so nothing leaves the machine.)";

// Appended straight to kFooter, which ends without a newline, so the two newlines at the start
// here are what leaves a blank line between the texts.
constexpr std::string_view kDriverFooter = R"(

The driver reads one command a line on standard input and answers each with one line of JSON on standard output;
the log goes to standard error. End of input acts as "quit".)";

// ISO 639-1 codes and the game's names of their languages.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kLanguages{{
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"eu", "Basque"},        {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},        {"nl", "Dutch"},      {"en", "English"},
    {"et", "Estonian"},   {"fo", "Faroese"},   {"fi", "Finnish"},       {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},      {"he", "Hebrew"},    {"hu", "Hungarian"},     {"is", "Icelandic"},  {"id", "Indonesian"},
    {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"}, {"no", "Norwegian"},     {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},   {"sh", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"es", "Spanish"},    {"sv", "Swedish"},   {"th", "Thai"},          {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"hi", "Hindi"},
}};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char gives for bytes above 0x7F where char is signed.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The first problem with the values' form, or empty.
std::string CheckValues(const AppSettings& settings, const std::string& size) {
    // The size arrives as the text typed, so that the message can quote it; an empty text means no
    // size was given and passes.
    if (!size.empty() && !ParseSize(size)) return fmt::format("--size: \"{}\" is not WxH with sides 1 to 8192", size);
    if (!settings.apiHost.empty() && !IsHostAndPort(settings.apiHost))
        return fmt::format("--api-host: \"{}\" is not HOST:PORT", settings.apiHost);
    for (const std::string& host : settings.cdnHosts)
        if (!IsHostAndPort(host)) return fmt::format("--cdn-host: \"{}\" is not HOST:PORT", host);
    // With one host alone, ServesItself() would be false and no content server would start,
    // leaving the other address unset. Example: an API host with no CDN host compares false with
    // true and is refused.
    if (settings.apiHost.empty() != settings.cdnHosts.empty())
        return "--api-host and --cdn-host go together: give both or neither";
    // An empty key passes, since StartContentServer makes one when it needs it. The accepted bytes
    // run from 0x21 to 0x7E, so a space is refused although it is printable.
    if (!settings.serverKey.empty() &&
        (settings.serverKey.size() != kServerKeyLength ||
         !std::ranges::all_of(settings.serverKey, [](unsigned char c) { return c > 0x20 && c < 0x7F; })))
        return "--server-key: the key is 16 printable ASCII characters";
    return {};
}

} // namespace

std::optional<glm::ivec2> ParseSize(std::string_view text) {
    // Only a lower-case x separates the sides: "648x1152" splits at index 3 into 648 and 1152,
    // while "648X1152" gives none.
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = engine::ParseInt(text.substr(0, cross));
    const auto height = engine::ParseInt(text.substr(cross + 1));
    // The two presence tests come first so that neither optional is read while empty. "0x600"
    // fails on the width, "8192x8192" still passes.
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) return std::nullopt;
    return glm::ivec2(*width, *height);
}

bool IsHostAndPort(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view host = text.substr(0, colon);
    if (!std::ranges::all_of(host, [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }))
        return false;
    const auto port = engine::ParseInt(text.substr(colon + 1));
    return port && *port >= 1 && *port <= 65535;
}

std::string LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    // The codeset is already cut off here, so "C.UTF-8" counts as "C" too.
    if (name.empty() || name == "C" || name == "POSIX") return "English";
    const auto separator = name.find_first_of("_-");
    const std::string language = Lower(name.substr(0, separator));
    // Without the npos test, npos + 1 would wrap to 0 and rest would become the whole name; a bare
    // "zh" would then come out as ChineseSimplified instead of Chinese.
    const std::string rest = separator == std::string_view::npos ? "" : Lower(name.substr(separator + 1));
    if (language == "zh") {
        if (rest.empty()) return "Chinese";
        // A script outranks a territory because it comes first in rest: "zh_Hant_TW" leaves
        // "hant_tw" and is traditional, while "zh_Hans_HK" leaves "hans_hk", which equals none of
        // the territories, and is simplified.
        const bool traditional = rest == "tw" || rest == "hk" || rest == "mo" || rest.starts_with("hant");
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    // Several codes may share one name (nb, nn and no are all Norwegian), so the table cannot be
    // read backwards from name to code.
    for (const auto& [code, game] : kLanguages)
        if (code == language) return std::string(game);
    return "Unknown";
}

FlagsOutcome ParseFlags(int argc, const char* const* argv, FlagSet set, AppSettings& settings) {
    const bool driver = set == FlagSet::Driver;
    CLI::App app(driver ? "Plays Prismvale from a script: the whole game with no window and a stepped clock."
                        : "Prismvale: a colour-by-number painting game.",
                 driver ? "prismvale-drive" : "prismvale");
    app.footer(std::string(kFooter) + (driver ? std::string(kDriverFooter) : std::string()));
    app.set_config("--config", "", "Reads flags from this file (lines of name = value)");
    app.set_version_flag("--version", fmt::format("{} {}", app.get_name(), PRISMVALE_VERSION));

    std::string size;
    // env("DATA_DIR") gives PRISMVALE_DATA_DIR. A new option needs its own envname call, or the
    // footer's promise about the environment no longer holds for it.
    const auto env = [](std::string_view name) { return fmt::format("PRISMVALE_{}", name); };
    // The options write into the caller's settings during the parse, and a flag that is not given
    // leaves its field as it was. After a failed parse or check the settings may therefore be
    // partly filled.
    app.add_option("--data-dir", settings.dataDir,
                   "The folder of saves, preferences (prefs.json), the log (game.log) and device/; default "
                   "$XDG_DATA_HOME/prismvale. One copy of the game at a time may use it")
        ->envname(env("DATA_DIR"))
        ->type_name("DIR");
    app.add_option("--album-dir", settings.albumDir,
                   driver ? "Where exported pictures and videos go; default album/ in the data folder"
                          : "Where exported pictures and videos go; default Prismvale in the pictures folder")
        ->envname(env("ALBUM_DIR"))
        ->type_name("DIR");
    app.add_option("--api-host", settings.apiHost, "The API server to use instead of the game's own")
        ->envname(env("API_HOST"))
        ->type_name("HOST:PORT");
    // The delimiter lets one environment value carry several hosts: PRISMVALE_CDN_HOST=a:1,b:2
    // gives two entries.
    app.add_option("--cdn-host", settings.cdnHosts,
                   "A CDN host to use instead of the game's own; repeat it for more hosts, which downloads rotate "
                   "through on retries")
        ->envname(env("CDN_HOST"))
        ->delimiter(',')
        ->type_name("HOST:PORT");
    app.add_option("--ca-file", settings.caFile,
                   "PEM file of the authorities that the hosts' certificates are checked against; default the "
                   "system's")
        ->envname(env("CA_FILE"))
        ->type_name("PEM");
    app.add_option("--server-key", settings.serverKey,
                   "The 16-character key of the API server's enciphered replies; default one made for the run")
        ->envname(env("SERVER_KEY"))
        ->type_name("KEY");
    app.add_option("--size", size,
                   driver ? "The screen in pixels; default 540x960"
                          : "The window in pixels; default 648x1152, smaller when the display is")
        ->envname(env("SIZE"))
        ->type_name("WxH");
    app.add_option("--language", settings.language,
                   "The system language the game sees (English, German, ChineseSimplified ...); default from the "
                   "locale")
        ->envname(env("LANGUAGE"))
        ->type_name("NAME");
    app.add_flag("--offline", settings.offline, "No network: every request fails as offline")->envname(env("OFFLINE"));
    app.add_option("--device", settings.deviceProfile,
                   "A JSON profile of the phone: platform, tablet, notch, storage permission, consent region, ad "
                   "fill and failures")
        ->envname(env("DEVICE"))
        ->type_name("FILE");
    app.add_flag("--debug-console", settings.debugConsole, "Shows the in-game debug console")
        ->envname(env("DEBUG_CONSOLE"));
    std::uint64_t seed = 0;
    CLI::Option* seedOption = nullptr;
    if (driver) {
        // Registered for the driver alone, so the game refuses --seed on its command line as an
        // unknown flag.
        seedOption = app.add_option("--seed", seed, "Seeds the game's random numbers, so that a script replays alike")
                         ->envname(env("SEED"))
                         ->type_name("N");
    }

    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the ParseError one; otherwise --help would end with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {0, app.help()};
    } catch (const CLI::CallForAllHelp&) {
        return {0, app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion& version) {
        return {0, version.what()};
    } catch (const CLI::ParseError& error) {
        return {2, fmt::format("{}: {}\nRun with --help for the flags.", app.get_name(), error.what())};
    }
    if (std::string problem = CheckValues(settings, size); !problem.empty())
        return {2, fmt::format("{}: {}\nRun with --help for the flags.", app.get_name(), problem)};
    if (!size.empty())
        settings.size = ParseSize(size).value_or(settings.size); // CheckValues has refused a size that does not read
    else if (driver)
        settings.size = {540, 960};
    // The count, not the value, tells whether a seed was given: --seed 0 is a real seed, while an
    // empty optional makes App::Start seed from the clock.
    if (seedOption && seedOption->count() > 0) settings.seed = seed;
    // An outcome without an exit code tells the caller to go on with the settings.
    return {};
}

} // namespace pv
