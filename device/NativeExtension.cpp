// The phone's native extension: the static methods of its one class, answered on a desktop. Pictures and videos go to
// the album folder, shares to `device/outbox/`, links to the desktop's opener; what a desktop cannot do (vibrating,
// reporting revenue to attribution) is recorded in `device/analytics.jsonl`.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "device/Device.h"
#include "device/DeviceInternal.h"
#include "device/DevicePump.h"
#include "engine/core/Crypto.h"
#include "engine/core/Dates.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SafeName.h"
#include "engine/core/Text.h"
#include "engine/host/Host.h"
#include "engine/host/NativeCalls.h"
#include "engine/media/Image.h"
#include "engine/media/VideoEncoder.h"

namespace device::detail {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClass = "com.Ostrand.ane.NAPI";
constexpr std::string_view kReceiver = "NativeReceiver";
constexpr std::size_t kMaxShareBytes = 512u << 20;

// Share and save answers as the callers read them.
constexpr std::string_view kShareFailed = "0", kShareDone = "1";
constexpr std::string_view kSaveSuccess = "0", kSaveFailed = "1", kSaveAccessRestrict = "2";

std::string Bool(bool value) {
    return value ? "true" : "false";
}

void Register(std::string_view method, engine::NativeCalls::Handler handler) {
    engine::NativeCalls::Register(fmt::format("{}.{}", kClass, method), std::move(handler));
}

// Answers a listener from the device's own thread, as the phone's callbacks arrive.
void AnswerListener(const std::string& listener, std::string data) {
    if (listener.empty()) return;
    Device::Later([listener, data = std::move(data)] { engine::NativeCalls::Send(listener, "callback", data); });
}

// A file name of ours for something the game names: its own name when safe, else a stamp.
std::string FileNameFor(std::string_view wanted, std::string_view extension) {
    std::string stem = fs::path(std::string(wanted)).stem().string();
    if (!engine::IsSafeName(stem)) {
        const engine::DateTime now = engine::DateTime::Now();
        stem = fmt::format("Prismvale_{:04}{:02}{:02}_{:02}{:02}{:02}", now.Year(), now.Month(), now.Day(), now.Hour(),
                           now.Minute(), now.Second());
    }
    return stem + std::string(extension);
}

// The album names a picture by what its bytes are: the game hands over JPEG on a phone and PNG elsewhere.
std::string_view ImageExtension(const engine::Bytes& bytes) {
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    return jpeg ? ".jpg" : ".png";
}

bool CopyInto(const std::string& source, const fs::path& folder, std::string& written) {
    const auto bytes = engine::ReadFile(source, kMaxShareBytes);
    if (!bytes) return false;
    std::error_code failure;
    fs::create_directories(folder, failure);
    const fs::path target =
        folder / FileNameFor(fs::path(source).filename().string(), fs::path(source).extension().string());
    if (!engine::WriteFileAtomic(target, *bytes, true)) return false;
    written = target.string();
    return true;
}

std::string Outbox() {
    return (fs::path(Device::Folder()) / "outbox").string();
}

// The key/value store that the phone keeps beside the preferences.
engine::Json& Sqlite() {
    static engine::Json store;
    return store;
}
std::string SqlitePath() {
    return (fs::path(Device::Folder()) / "sqlite.json").string();
}

// One encoding of numbered frame files into a video, polled by the device pump.
struct VideoJob {
    std::unique_ptr<engine::VideoEncoder> encoder;
    /// The number the game asked for the video under, empty when it gave none.
    std::string id;
    bool ended = false;
};
std::shared_ptr<VideoJob> s_Video;

// An answer about a video names the job it is about ("0.5|3"), so that the game can tell a late answer of a video
// it gave up on from those of the video it waits for.
void SendVideoAnswer(std::string_view method, std::string_view text, const std::string& id) {
    engine::NativeCalls::Send(std::string(kReceiver), std::string(method),
                              id.empty() ? std::string(text) : fmt::format("{}|{}", text, id));
}

void EndVideo(const std::shared_ptr<VideoJob>& job, bool success) {
    if (job->ended) return;
    job->ended = true;
    SendVideoAnswer("OnCreateVideoResult", success ? "1" : "0", job->id);
    Device::Record("native", "generate_video_end", engine::Json{{"success", success}, {"job", job->id}}.dump());
}

std::shared_ptr<VideoJob> StartVideo(const std::string& outputPath, int width, int height, int fps, std::string id) {
    // One video at a time: the one before is abandoned, and its worker has let go of its files before the next one
    // opens them (two videos of one picture share their names).
    if (s_Video && !s_Video->ended) {
        s_Video->encoder->Stop();
        s_Video->encoder->Wait();
    }
    auto job = std::make_shared<VideoJob>();
    job->id = std::move(id);
    job->encoder = std::make_unique<engine::VideoEncoder>(engine::VideoEncodeSettings{
        .outputPath = outputPath, .width = width, .height = height, .fps = std::max(1, fps)});
    std::weak_ptr<VideoJob> weak = job;
    job->encoder->onProgress = [weak](float progress) {
        if (auto alive = weak.lock())
            SendVideoAnswer("OnCreateVideoProgress", engine::FormatNumber(progress), alive->id);
    };
    job->encoder->onFinish = [weak](engine::VideoEncoder::State state) {
        if (auto alive = weak.lock()) EndVideo(alive, state == engine::VideoEncoder::State::Succeeded);
    };
    DevicePump::Ensure().AddJob([job] {
        job->encoder->Poll();
        return !job->ended;
    });
    s_Video = job;
    return job;
}

std::vector<fs::path> FrameFiles(const std::string& folder) {
    std::vector<fs::path> frames;
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
        const std::string extension = engine::ToLowerAscii(entry.path().extension().string());
        if (entry.is_regular_file() && (extension == ".png" || extension == ".jpg" || extension == ".jpeg"))
            frames.push_back(entry.path());
    }
    // Numbered frames in the order of their numbers ("2.png" before "10.png").
    std::sort(frames.begin(), frames.end(), [](const fs::path& a, const fs::path& b) {
        const std::string sa = a.stem().string(), sb = b.stem().string();
        return sa.size() != sb.size() ? sa.size() < sb.size() : sa < sb;
    });
    return frames;
}

// The frames of a video in the order they are shown: the recorded frames, the last one held for the options'
// "LastFrameStayTime" seconds, then the ending frames of "EndingImageFolder" whose names begin with
// "EndingImageNamePrefix", shown at "EndingFPS".
std::vector<fs::path> VideoSequence(const std::vector<fs::path>& frames, int fps, std::string_view optionsText) {
    std::vector<fs::path> sequence = frames;
    const auto options = engine::ParseJson(optionsText);
    if (frames.empty() || !options || !options->is_object()) return sequence;
    constexpr double kMaxStaySeconds = 10.0;
    const double stay = options->value("LastFrameStayTime", 0.0);
    const int held = static_cast<int>(std::lround(std::clamp(stay, 0.0, kMaxStaySeconds) * fps));
    sequence.insert(sequence.end(), static_cast<std::size_t>(held), frames.back());
    const std::string folder = options->value("EndingImageFolder", std::string());
    const std::string prefix = options->value("EndingImageNamePrefix", std::string());
    const int endingFps = std::max(1, options->value("EndingFPS", fps));
    if (folder.empty()) return sequence;
    std::vector<fs::path> ending;
    for (const fs::path& frame : FrameFiles(folder))
        if (frame.filename().string().starts_with(prefix)) ending.push_back(frame);
    // Each ending frame lasts 1 / endingFps seconds of the video.
    const auto shown = static_cast<std::size_t>(std::lround(static_cast<double>(ending.size()) * fps / endingFps));
    for (std::size_t i = 0; i < shown; ++i)
        sequence.push_back(ending[std::min(ending.size() - 1, i * static_cast<std::size_t>(endingFps) / fps)]);
    return sequence;
}

glm::ivec2 FrameSize(const fs::path& file) {
    const auto bytes = engine::ReadFile(file);
    if (!bytes) return {0, 0};
    const auto image = engine::DecodeImage(*bytes, file.string());
    return image ? glm::ivec2(image->width, image->height) : glm::ivec2(0, 0);
}

std::int64_t FreeBytes() {
    if (Device::Profile().freeStorage >= 0) return Device::Profile().freeStorage;
    std::error_code failure;
    const auto space = fs::space(Device::Settings().dataDir, failure);
    return failure ? -1 : static_cast<std::int64_t>(space.available);
}

std::string UrlEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

} // namespace

void RegisterNativeExtension() {
    Sqlite() = engine::ParseJson(engine::ReadText(SqlitePath()).value_or("{}")).value_or(engine::Json::object());
    if (!Sqlite().is_object()) Sqlite() = engine::Json::object();

    Register("Init", [](std::string_view argument) {
        DevicePump::Ensure();
        Device::Record("native", "init", engine::Json{{"app", Arg(Args(argument), 0)}}.dump());
        return std::string();
    });
    Register("openWebView", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::OpenExternally("web_view", Arg(args, 0));
        return std::string();
    });
    Register("checkStoragePermission", [](std::string_view) { return Bool(Device::Profile().storagePermission); });
    Register("forceExit", [](std::string_view) {
        Device::Record("native", "force_exit", "{}");
        if (engine::Host* host = engine::Host::Instance()) host->Close();
        return std::string();
    });
    Register("moveToBack", [](std::string_view) {
        Device::Record("native", "move_to_back", "{}");
        // On a desktop the background is the minimised window; coming back to it resumes the game.
        if (engine::Host* host = engine::Host::Instance()) host->MoveToBack();
        return std::string();
    });
    Register("isTablet", [](std::string_view) { return Bool(Device::Profile().tablet); });
    Register("getEnterType", [](std::string_view) { return std::to_string(Device::Profile().enterType); });
    Register("getFbBuffer", [](std::string_view) { return std::string(); });
    Register("getStringDataFromLaunchBundle", [](std::string_view) { return std::string(); });
    Register("getFreeStorageSpace", [](std::string_view) { return std::to_string(FreeBytes()); });
    Register("getDeviceTotalBytes", [](std::string_view) {
        if (Device::Profile().totalStorage >= 0) return std::to_string(Device::Profile().totalStorage);
        std::error_code failure;
        const auto space = fs::space(Device::Settings().dataDir, failure);
        return failure ? std::string("-1") : std::to_string(space.capacity);
    });
    Register("hasVibrator", [](std::string_view) { return Bool(Device::Profile().vibrator); });
    Register("vibrator", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::Record("native", "vibrate",
                       engine::Json{{"milliseconds", engine::ParseInt(Arg(args, 0)).value_or(0)},
                                    {"amplitude", engine::ParseInt(Arg(args, 1)).value_or(0)},
                                    {"repeat", engine::ParseInt(Arg(args, 2)).value_or(0)}}
                           .dump());
        return std::string();
    });
    Register("generateVideo", [](std::string_view argument) {
        const auto args = Args(argument);
        const std::string folder = Arg(args, 0), output = Arg(args, 1);
        const int fps = engine::ParseInt(Arg(args, 2)).value_or(30);
        // The job's number, when the game gave one, comes back with every answer.
        std::string id = engine::ParseInt(Arg(args, 4)) ? Arg(args, 4) : std::string();
        Device::Record("native", "generate_video",
                       engine::Json{{"frames", folder}, {"output", output}, {"fps", fps}, {"job", id}}.dump());
        const auto frames = FrameFiles(folder);
        const glm::ivec2 size = frames.empty() ? glm::ivec2(0, 0) : FrameSize(frames.front());
        if (output.empty() || size.x <= 0 || size.y <= 0) {
            Device::Later([id] { SendVideoAnswer("OnCreateVideoResult", "0", id); });
            return std::string();
        }
        const auto sequence = VideoSequence(frames, fps, Arg(args, 3));
        auto job = StartVideo(output, size.x, size.y, fps, std::move(id));
        job->encoder->SetExpectedFrameCount(static_cast<int>(sequence.size()));
        for (const fs::path& frame : sequence)
            job->encoder->AddFrameFile(frame.string());
        job->encoder->Finish();
        return std::string();
    });
    // The game writes every recorded frame as a file and has the folder encoded once the recording is whole, so
    // the phone keeps no video of its own while frames arrive: a stopped recording leaves nothing behind.
    Register("startRecordFrame", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::Record("native", "start_record_frame", engine::Json{{"output", Arg(args, 0)}}.dump());
        return std::string();
    });
    Register("updateFrame", [](std::string_view) { return std::string(); });
    Register("stopRecord", [](std::string_view) {
        Device::Record("native", "stop_record", "{}");
        // A video being made from frames is abandoned: a part of a video is no video.
        if (s_Video && !s_Video->ended) s_Video->encoder->Stop();
        return std::string();
    });
    for (std::string_view method : {"shareImage", "shareVideo"}) {
        Register(method, [method](std::string_view argument) {
            const auto args = Args(argument);
            const std::string path = Arg(args, 0), listener = Arg(args, 1);
            Device::Later([method, path, listener] {
                std::string written;
                const bool copied = CopyInto(path, Outbox(), written);
                Device::Record("native", method,
                               engine::Json{{"path", path}, {"outbox", written}, {"ok", copied}}.dump());
                if (copied) Device::OpenExternally("share", "file://" + written);
                engine::NativeCalls::Send(listener, "callback", std::string(copied ? kShareDone : kShareFailed));
            });
            return std::string();
        });
    }
    Register("savePicture", [](std::string_view argument) {
        const auto args = Args(argument);
        const std::string name = Arg(args, 0), listener = Arg(args, 2);
        auto bytes = engine::Base64Decode(Arg(args, 1));
        if (!Device::Profile().storagePermission) {
            AnswerListener(listener, std::string(kSaveAccessRestrict));
            return std::string();
        }
        Device::Later([name, listener, bytes = std::move(bytes)] {
            const fs::path folder = Device::Settings().albumDir;
            std::error_code failure;
            fs::create_directories(folder, failure);
            const fs::path target = folder / FileNameFor(name, ImageExtension(bytes.value_or(engine::Bytes{})));
            const bool ok = bytes && !bytes->empty() && engine::WriteFileAtomic(target, *bytes, true);
            Device::Record("native", "save_picture", engine::Json{{"path", target.string()}, {"ok", ok}}.dump());
            engine::NativeCalls::Send(listener, "callback", std::string(ok ? kSaveSuccess : kSaveFailed));
        });
        return std::string();
    });
    Register("saveVideo", [](std::string_view argument) {
        const auto args = Args(argument);
        const std::string path = Arg(args, 0), listener = Arg(args, 1);
        if (!Device::Profile().storagePermission) {
            AnswerListener(listener, std::string(kSaveAccessRestrict));
            return std::string();
        }
        Device::Later([path, listener] {
            std::string written;
            const bool ok = CopyInto(path, Device::Settings().albumDir, written);
            Device::Record("native", "save_video", engine::Json{{"path", written}, {"ok", ok}}.dump());
            engine::NativeCalls::Send(listener, "callback", std::string(ok ? kSaveSuccess : kSaveFailed));
        });
        return std::string();
    });
    Register("setWallPaper", [](std::string_view argument) {
        const auto bytes = engine::Base64Decode(Arg(Args(argument), 0));
        if (!bytes || bytes->empty()) return Bool(false);
        const fs::path folder = Device::Settings().albumDir;
        std::error_code failure;
        fs::create_directories(folder, failure);
        const fs::path target =
            folder / FileNameFor("", std::string("_wallpaper") + std::string(ImageExtension(*bytes)));
        const bool ok = engine::WriteFileAtomic(target, *bytes, true);
        Device::Record("native", "set_wallpaper", engine::Json{{"path", target.string()}, {"ok", ok}}.dump());
        return Bool(ok);
    });
    Register("setSqliteString", [](std::string_view argument) {
        const auto args = Args(argument);
        Sqlite()[Arg(args, 0)] = Arg(args, 1);
        engine::WriteFileAtomic(SqlitePath(), engine::AsBytes(Sqlite().dump()), true);
        return std::string();
    });
    Register("getSqliteString", [](std::string_view argument) {
        const auto args = Args(argument);
        const auto at = Sqlite().find(Arg(args, 0));
        return at != Sqlite().end() && at->is_string() ? at->get<std::string>() : Arg(args, 1);
    });
    Register("adjustTraceAdRevenue", [](std::string_view argument) {
        const auto args = Args(argument);
        engine::Json params = {{"network", Arg(args, 0)},
                               {"unitId", Arg(args, 1)},
                               {"placement", Arg(args, 2)},
                               {"revenue", engine::ParseDouble(Arg(args, 3)).value_or(0.0)}};
        Device::Record("adjust", "ad_revenue", params.dump());
        return std::string();
    });
    Register("isInstallApp", [](std::string_view argument) {
        const std::string package = Arg(Args(argument), 0);
        const auto& apps = Device::Profile().installedApps;
        return Bool(!package.empty() && std::find(apps.begin(), apps.end(), package) != apps.end());
    });
    Register("sendMail", [](std::string_view argument) {
        const auto args = Args(argument);
        Device::OpenExternally("mail", fmt::format("mailto:{}?subject={}&body={}", UrlEncode(Arg(args, 0)),
                                                   UrlEncode(Arg(args, 1)), UrlEncode(Arg(args, 2))));
        return std::string();
    });
    Register("getWebviewVersion", [](std::string_view) { return Device::Profile().webviewVersion; });
    Register("getChromeVersion", [](std::string_view) { return Device::Profile().chromeVersion; });
    Register("getSystemFontSize", [](std::string_view) { return std::to_string(Device::Profile().fontSize); });
    Register("getGoogleInstallRef", [](std::string_view argument) {
        AnswerListener(Arg(Args(argument), 0), Device::Profile().installReferrer);
        return std::string();
    });
}

} // namespace device::detail
