#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AppSettings.h"
#include "app/DataFolder.h"

namespace engine {
class Host;
class HttpClient;
} // namespace engine
namespace server {
class ContentServer;
class Tap;
} // namespace server

namespace pv {

/// Puts the layers together for one run: the locked data folder, the log file, the content server (unless hosts are
/// given), the engine host with its window, and the game's start-up. `prismvale` and `prismvale-drive` both start
/// the game through it, so that the driver plays exactly the game. Main thread; one App at a time.
class App {
public:
    struct Options {
        /// No window is shown (the driver).
        bool hidden = false;
        /// Sees every reply of the game's own content server (the driver's network faults); none by default.
        std::shared_ptr<server::Tap> serverTap;
    };

    App(AppSettings settings, Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Instance() { return s_Instance; }

    /// Everything up to an open window: defaults filled in, data folder locked, game.log, content server, host.
    /// False with one line in `error` that says what is missing (a display, GL ES 3, the folder, the content).
    bool Start(std::string& error);
    /// The game's start-up: the first scene. Called once, after Start.
    void Boot();
    /// Runs frames until the window is closed, SIGTERM or SIGINT; returns the exit code.
    int Run();

    /// The settings with every default worked out (after Start): folders, hosts, key, language.
    const AppSettings& Settings() const { return m_Settings; }
    engine::Host& Host() const { return *m_Host; }
    /// The packed assets and content that ship with the game.
    const std::string& ShareDir() const { return m_ShareDir; }
    /// The port of the game's own content server, or 0 when it uses configured hosts or runs offline.
    int ServerPort() const;

private:
    bool StartContentServer(std::string& error);
    /// Hands the settings to the layers that read them: the data path, the hosts, the HTTP client.
    void ConnectLayers();

    static inline App* s_Instance = nullptr;

    AppSettings m_Settings;
    Options m_Options;
    std::string m_ShareDir;
    std::optional<DataFolder> m_DataFolder;
    std::unique_ptr<server::ContentServer> m_Server;
    std::shared_ptr<engine::HttpClient> m_HttpClient;
    std::unique_ptr<engine::Host> m_Host;
};

/// The folder of the packed assets and content: share/prismvale beside the program's bin/ folder.
std::string FindShareDir();

/// The colour the screen is cleared to under the game: paper, FAF7F2.
inline constexpr unsigned kPaperColour = 0xFAF7F2;

} // namespace pv
