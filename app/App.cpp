#include "app/App.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "device/Device.h"
#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/host/GlContext.h"
#include "engine/host/Host.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "framework/runtime/assets/AssetPackageHooks.h"
#include "framework/runtime/assets/AssetPackageManager.h"
#include "framework/runtime/assets/ResourceManager.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/core/AwaitHelper.h"
#include "framework/runtime/io/CipherKeys.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/net/NetUrl.h"
#include "framework/ui/util/StaticToolUI.h"
#include "game/boot/GameManager.h"
#include "game/core/data/LanguageProxy.h"
#include "game/core/net/NetHelper.h"
#include "game/core/storage/FileHelper.h"
#include "game/paintview/export/PaintWaterMarker.h"
#include "game/screens/debug/DebugConsoleWindow.h"
#include "game/screens/home/HomeStatistics.h"
#include "game/screens/popups/PopupServices.h"
#include "game/services/ads/InnerVideoDataProxy.h"
#include "game/services/native/NativeExtension.h"
#include "server/ContentServer.h"
#include "server/TlsIdentity.h"

namespace pv {
namespace {

namespace fs = std::filesystem;

constexpr int kFrameRate = 60;
constexpr std::size_t kMaxProfileBytes = 1 << 20;
// The run's certificate, which the game's client trusts alone.
constexpr std::string_view kCertificateFile = "content-server.pem";

fs::path ProgramFolder() {
    std::error_code failure;
    const fs::path program = fs::read_symlink("/proc/self/exe", failure);
    return failure ? fs::current_path() : program.parent_path();
}

// The packed shaders, else (a build tree, build/<preset>/bin) the sources they are packed from.
std::vector<std::string> FindShaderFolders(const std::string& shareDir) {
    std::vector<std::string> folders;
    for (const fs::path& folder : {fs::path(shareDir) / "shaders",
                                   ProgramFolder().parent_path().parent_path().parent_path() / "assets/shaders"}) {
        std::error_code failure;
        if (fs::is_directory(folder, failure)) folders.push_back(folder.lexically_normal().string());
    }
    return folders;
}

std::string LocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

// Sixteen printable characters for the replies of this run's server.
std::string MakeServerKey() {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string key(16, ' ');
    for (char& c : key)
        c = kAlphabet[pick(device)];
    return key;
}

bool CheckDeviceProfile(const std::string& path, std::string& error) {
    const auto bytes = engine::ReadFile(path, kMaxProfileBytes);
    if (!bytes) {
        error = fmt::format("Cannot read the device profile {}", path);
        return false;
    }
    const auto profile = engine::ParseJson(engine::AsText(*bytes));
    if (!profile || !profile->is_object()) {
        error = fmt::format("The device profile {} is not a JSON object", path);
        return false;
    }
    return true;
}

constexpr const char* kNoDisplay = "No display: set DISPLAY (or WAYLAND_DISPLAY) to the desktop to show the game on";

} // namespace

std::string FindShareDir() {
    return (ProgramFolder().parent_path() / "share/prismvale").lexically_normal().string();
}

App::App(AppSettings settings, Options options) : m_Settings(std::move(settings)), m_Options(std::move(options)) {
    s_Instance = this;
}

App::~App() {
    m_Host.reset();
    device::Device::Stop();
    AwaitHelper::SetWebClient(nullptr);
    NetLoader::SetHttpClient(nullptr);
    m_HttpClient.reset();
    if (m_Server) m_Server->Stop();
    m_Server.reset();
    if (m_DataFolder) engine::Log::SetFile("");
    m_DataFolder.reset();
    if (s_Instance == this) s_Instance = nullptr;
}

bool App::Start(std::string& error) {
    if (m_Settings.dataDir.empty()) m_Settings.dataDir = DefaultDataDir();
    m_DataFolder = DataFolder::Open(m_Settings.dataDir, error);
    if (!m_DataFolder) return false;
    // The log of this run alone; the lock makes sure that no other copy is writing it.
    std::error_code failure;
    fs::remove(fs::path(m_Settings.dataDir) / "game.log", failure);
    engine::Log::SetFile(m_Settings.dataDir + "/game.log");
    // The phone's folder; whatever stands in its place is set aside, as in the game's own folders.
    FileHelper::PrepareFolder(m_Settings.dataDir + "/device");
    if (m_Settings.albumDir.empty()) m_Settings.albumDir = DefaultAlbumDir();
    if (m_Settings.language.empty()) m_Settings.language = LanguageOfLocale(LocaleName());
    if (!m_Settings.deviceProfile.empty() && !CheckDeviceProfile(m_Settings.deviceProfile, error)) return false;
    // The phone's side; nothing opens in the desktop's programs while nobody looks (the driver).
    if (!device::Device::Start({.dataDir = m_Settings.dataDir,
                                .albumDir = m_Settings.albumDir,
                                .profilePath = m_Settings.deviceProfile,
                                .openExternally = !m_Options.hidden},
                               error))
        return false;
    // The phone's notch keeps the top bars of the screens clear of it.
    engine::Screen::SetTopInset(device::Device::Profile().notch);

    engine::SeedSharedRandom(m_Settings.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    engine::HttpClient::SetOffline(m_Settings.offline);
    m_ShareDir = FindShareDir();
    const fs::path templates = fs::path(m_ShareDir) / "assets/templates";
    if (!fs::is_directory(templates, failure)) {
        error = fmt::format("No packed templates in {}: build the game's assets", templates.string());
        return false;
    }
    engine::Templates::SetSource(engine::Templates::FolderSource(templates));
    // Without a desktop to show on, say so before anything starts: the window system would otherwise fall back to
    // drawing nowhere, after the content server had started.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool chosenDriver = driver && *driver;
    if (!m_Options.hidden && !chosenDriver && !(x11 && *x11) && !(wayland && *wayland)) {
        error = kNoDisplay;
        return false;
    }
    if (m_Settings.ServesItself() && !m_Settings.offline && !StartContentServer(error)) return false;
    CipherKeys keys = CipherKeys::Get();
    keys.kDefualtServerAESKey = m_Settings.serverKey;
    CipherKeys::Set(keys);
    ConnectLayers();

    engine::HostSettings host{.size = m_Settings.size,
                              .dataDir = m_Settings.dataDir,
                              .shaderFolders = FindShaderFolders(m_ShareDir),
                              .hidden = m_Options.hidden,
                              .iconFile = m_ShareDir + "/icon.png",
                              .frameRate = kFrameRate};
    m_Host = engine::Host::Create(std::move(host), error);
    if (!m_Host) return false;
    // A display that is named but cannot be reached also leaves the window system drawing nowhere.
    if (!m_Options.hidden && !m_Host->Context().HasDisplay() && !chosenDriver) {
        m_Host.reset();
        error = kNoDisplay;
        return false;
    }
    return true;
}

bool App::StartContentServer(std::string& error) {
    const fs::path content = fs::path(m_ShareDir) / "content";
    std::error_code failure;
    if (!fs::is_directory(content / "api", failure)) {
        error = fmt::format("No packed content in {}: build the game's content, or give --api-host and --cdn-host",
                            content.string());
        return false;
    }
    auto identity = server::MakeSelfSignedIdentity();
    if (!identity) {
        error = "Cannot make a certificate for the content server";
        return false;
    }
    const fs::path certificate = fs::path(m_Settings.dataDir) / kCertificateFile;
    if (!ClearWayForFile(certificate.string()) ||
        !engine::WriteFileAtomic(certificate, engine::AsBytes(identity->certificatePem), false)) {
        error = fmt::format("Cannot write {}", certificate.string());
        return false;
    }
    if (m_Settings.serverKey.empty()) m_Settings.serverKey = MakeServerKey();
    server::ServerOptions options{.folder = content,
                                  .certificatePem = identity->certificatePem,
                                  .privateKeyPem = identity->privateKeyPem,
                                  .serverKey = m_Settings.serverKey};
    m_Server = std::make_unique<server::ContentServer>(std::move(options));
    if (m_Options.serverTap) m_Server->SetTap(m_Options.serverTap);
    if (!m_Server->Start()) {
        m_Server.reset();
        error = fmt::format("The content server did not start on {}", content.string());
        return false;
    }
    const std::string host = fmt::format("127.0.0.1:{}", m_Server->Port());
    m_Settings.apiHost = host;
    m_Settings.cdnHosts = {host};
    m_Settings.caFile = certificate.string();
    return true;
}

void App::ConnectLayers() {
    AppPathDefine::SetPersistentDataPath(m_Settings.dataDir);
    if (!m_Settings.apiHost.empty()) NetUrlDefine::SetApiHost(m_Settings.apiHost);
    if (!m_Settings.cdnHosts.empty()) NetUrlDefine::kCDNUrlPrefixs = m_Settings.cdnHosts;
    // One client for every transfer of the game; it may read the data folder's files and the built-in assets.
    m_HttpClient = std::make_shared<engine::HttpClient>(
        engine::HttpClient::Settings{.caFile = m_Settings.caFile,
                                     .assetFolder = (fs::path(m_ShareDir) / "builtin").string(),
                                     .localFolders = {m_Settings.dataDir}});
    NetLoader::SetHttpClient(m_HttpClient);
    AwaitHelper::SetWebClient(m_HttpClient.get());
}

int App::ServerPort() const {
    return m_Server ? m_Server->Port() : 0;
}

void App::Boot() {
    // The default asset package is built in: the boot initialises it before anything loads from it.
    const fs::path packages = fs::path(m_ShareDir) / "packages";
    AssetPackageManager::SetBuiltinRoot(packages.string());
    StreamingAssetsHelper::SetResources(std::make_shared<engine::Resources>(packages));
    auto builtinAssets = std::make_shared<engine::Resources>(fs::path(m_ShareDir) / "assets");
    InnerVideoDataProxy::SetBuiltinResources(builtinAssets);
    PaintWaterMarker::SetBuiltinResources(builtinAssets);
    // Music and effects come from the built-in "Sound" folder, which the sound manager reads when the boot starts it.
    SoundManager::SetResources(builtinAssets);
    ResourceManager::SetResources(builtinAssets);
    LanguageProxy::SetSystemLanguage(m_Settings.language);
    StaticToolUI::isTablet = [] { return NativeExtensionBase::Instance().IsTablet(); };
    InstallPopupServices();
    InstallHomeStatistics();
    if (m_Server) NetHelper::RequestSecret_cKey = std::string(server::kDefaultRequestKey);
    // The debug console can hand out hints, so it is there only when asked for.
    DebugConsoleButton::Install(m_Settings.debugConsole);
    // The start scene: the camera that clears the screen to paper under the game, and the boot component.
    engine::Object* cameraObject = engine::Object::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {static_cast<float>((kPaperColour >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((kPaperColour >> 8) & 0xFF) / 255.0f,
                               static_cast<float>(kPaperColour & 0xFF) / 255.0f, 1.0f};
    engine::DontDestroyOnLoad(cameraObject);
    // The splash has a canvas of its own: it draws before the asset package and the window root exist.
    if (!engine::Templates::Instantiate("Home/Enter_Splash")) engine::Log::Error("The splash could not be built");
    engine::Object::Create("GameManager")->AddComponent<GameManager>();
}

int App::Run() {
    return m_Host->Run();
}

} // namespace pv
