#include "app/AppSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/DataFolder.h"

namespace pv::test {
namespace {

struct Parsed {
    FlagsOutcome outcome;
    AppSettings settings;
};

Parsed Parse(std::vector<std::string> words, FlagSet set = FlagSet::Game) {
    words.insert(words.begin(), "prismvale");
    std::vector<const char*> argv;
    argv.reserve(words.size());
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    Parsed parsed;
    parsed.outcome = ParseFlags(static_cast<int>(argv.size()), argv.data(), set, parsed.settings);
    return parsed;
}

// Sets an environment variable for the length of a test.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name(name) { ::setenv(name, value, 1); }
    ~ScopedEnv() { ::unsetenv(name); }
    const char* name;
};

TEST(AppSettings, FlagsSetEveryValue) {
    const Parsed parsed = Parse(
        {"--data-dir",     "/d",         "--album-dir", "/a",        "--api-host", "api.test:8443", "--cdn-host",
         "one.test:1",     "--cdn-host", "two.test:2",  "--ca-file", "ca.pem",     "--server-key",  "0123456789abcdef",
         "--size",         "300x500",    "--language",  "German",    "--offline",  "--device",      "phone.json",
         "--debug-console"});
    ASSERT_FALSE(parsed.outcome.exitCode) << parsed.outcome.message;
    const AppSettings& s = parsed.settings;
    EXPECT_EQ(s.dataDir, "/d");
    EXPECT_EQ(s.albumDir, "/a");
    EXPECT_EQ(s.apiHost, "api.test:8443");
    EXPECT_EQ(s.cdnHosts, (std::vector<std::string>{"one.test:1", "two.test:2"}));
    EXPECT_EQ(s.caFile, "ca.pem");
    EXPECT_EQ(s.serverKey, "0123456789abcdef");
    EXPECT_EQ(s.size, glm::ivec2(300, 500));
    EXPECT_EQ(s.language, "German");
    EXPECT_TRUE(s.offline);
    EXPECT_EQ(s.deviceProfile, "phone.json");
    EXPECT_TRUE(s.debugConsole);
    EXPECT_FALSE(s.ServesItself());
}

TEST(AppSettings, DefaultsDifferForTheDriver) {
    const Parsed game = Parse({});
    EXPECT_EQ(game.settings.size, glm::ivec2(648, 1152));
    EXPECT_TRUE(game.settings.ServesItself());
    const Parsed driver = Parse({"--seed", "42"}, FlagSet::Driver);
    ASSERT_FALSE(driver.outcome.exitCode) << driver.outcome.message;
    EXPECT_EQ(driver.settings.size, glm::ivec2(540, 960));
    EXPECT_EQ(driver.settings.seed, 42u);
    EXPECT_FALSE(game.settings.seed);
}

TEST(AppSettings, BadFlagsStopWithExitCodeTwoAndSayWhich) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--size", "0x100"}, "--size"},
        {{"--size", "100"}, "--size"},
        {{"--size", "9000x100"}, "--size"},
        {{"--api-host", "api.test:8443"}, "together"},
        {{"--api-host", "a:1", "--cdn-host", "b:0"}, "--cdn-host"},
        {{"--api-host", "a b:1", "--cdn-host", "b:1"}, "--api-host"},
        {{"--server-key", "short"}, "--server-key"},
        {{"--seed", "1"}, "seed"},
        {{"--no-such-flag"}, "no-such-flag"},
    };
    for (const auto& [words, mentioned] : cases) {
        const Parsed parsed = Parse(words);
        EXPECT_EQ(parsed.outcome.exitCode, 2) << words[0];
        EXPECT_NE(parsed.outcome.message.find(mentioned), std::string::npos) << parsed.outcome.message;
    }
}

TEST(AppSettings, ConfigFileThenEnvironmentFillWhatTheCommandLineLeaves) {
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("settings-{}", ::getpid());
    std::filesystem::create_directories(folder);
    const auto config = (folder / "prismvale.ini").string();
    std::ofstream(config) << "album-dir = \"/from/config\"\nlanguage = \"French\"\nsize = \"10x20\"\n";

    ScopedEnv offline("PRISMVALE_OFFLINE", "1");
    ScopedEnv language("PRISMVALE_LANGUAGE", "Korean");
    ScopedEnv hosts("PRISMVALE_CDN_HOST", "a.test:1,b.test:2");
    ScopedEnv api("PRISMVALE_API_HOST", "c.test:3");
    const Parsed parsed = Parse({"--config", config, "--size", "30x40"});
    ASSERT_FALSE(parsed.outcome.exitCode) << parsed.outcome.message;
    EXPECT_TRUE(parsed.settings.offline);
    EXPECT_EQ(parsed.settings.language, "French");
    EXPECT_EQ(parsed.settings.cdnHosts, (std::vector<std::string>{"a.test:1", "b.test:2"}));
    EXPECT_EQ(parsed.settings.albumDir, "/from/config");
    EXPECT_EQ(parsed.settings.size, glm::ivec2(30, 40));
    std::filesystem::remove_all(folder);
}

TEST(AppSettings, HelpExplainsEveryFlag) {
    const Parsed parsed = Parse({"--help"}, FlagSet::Driver);
    EXPECT_EQ(parsed.outcome.exitCode, 0);
    for (std::string_view flag :
         {"--data-dir", "--album-dir", "--api-host", "--cdn-host", "--ca-file", "--server-key", "--size", "--language",
          "--offline", "--device", "--debug-console", "--config", "--seed", "PRISMVALE_"})
        EXPECT_NE(parsed.outcome.message.find(flag), std::string::npos) << flag;
}

TEST(AppSettings, VersionNamesTheProgramAndGoesToStandardOutput) {
    for (const auto& [set, name] :
         {std::pair{FlagSet::Game, "prismvale"}, std::pair{FlagSet::Driver, "prismvale-drive"}}) {
        const Parsed parsed = Parse({"--version"}, set);
        EXPECT_EQ(parsed.outcome.exitCode, 0);
        EXPECT_TRUE(std::regex_match(parsed.outcome.message, std::regex(fmt::format("{} \\d+\\.\\d+\\.\\d+", name))))
            << parsed.outcome.message;
    }
}

TEST(AppSettings, LocalesNameTheGamesLanguages) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"", "English"},
        {"C.UTF-8", "English"},
        {"de_DE.UTF-8", "German"},
        {"pt_BR", "Portuguese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_Hant_HK", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"it_IT@euro", "Italian"},
        {"tlh", "Unknown"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(LanguageOfLocale(locale), language) << locale;
}

TEST(DataFolder, SecondCopyIsRefusedUntilTheFirstLetsGo) {
    const auto path = (std::filesystem::temp_directory_path() / fmt::format("data-{}/nested", ::getpid())).string();
    std::string error;
    auto first = DataFolder::Open(path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path));

    EXPECT_FALSE(DataFolder::Open(path, error));
    EXPECT_NE(error.find("already running"), std::string::npos) << error;

    first.reset();
    EXPECT_TRUE(DataFolder::Open(path, error)) << error;
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST(DataFolder, AFolderWhereTheLockOrAnotherFileBelongsIsSetAside) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / fmt::format("data-aside-{}", ::getpid());
    fs::remove_all(path);
    fs::create_directories(path / ".lock");
    std::ofstream(path / ".lock" / "inside") << "kept";
    std::string error;
    EXPECT_TRUE(DataFolder::Open(path.string(), error)) << error;
    EXPECT_TRUE(fs::is_regular_file(path / ".lock"));
    EXPECT_TRUE(fs::is_regular_file(path / ".lock.unreadable-0" / "inside"));

    // A file or nothing needs no way made; a folder is set aside again, beside the first.
    std::ofstream(path / "file") << "stays";
    EXPECT_TRUE(ClearWayForFile((path / "file").string()));
    EXPECT_TRUE(ClearWayForFile((path / "missing").string()));
    fs::create_directories(path / "file.unreadable-0");
    fs::remove(path / "file");
    fs::create_directories(path / "file");
    EXPECT_TRUE(ClearWayForFile((path / "file").string()));
    EXPECT_FALSE(fs::exists(path / "file"));
    EXPECT_TRUE(fs::is_directory(path / "file.unreadable-1"));
    fs::remove_all(path);
}

} // namespace
} // namespace pv::test
