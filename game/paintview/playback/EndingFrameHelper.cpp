#include "game/paintview/playback/EndingFrameHelper.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/core/TaskHelper.h"
#include "framework/runtime/io/FileUtil.h"
#include "framework/runtime/net/NetLoader.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, EndingFrameHelper);

namespace {

/// Reads the pack front to back; every read must find all the bytes it asks for.
class PackReader {
public:
    explicit PackReader(engine::ByteSpan bytes) : m_Bytes(bytes) {}

    std::int32_t ReadInt32() {
        const auto bytes = Take(4);
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    }
    /// The length is checked against what is left before anything is taken.
    engine::ByteSpan Take(std::int64_t length) {
        if (length < 0) throw std::runtime_error(fmt::format("negative length {}", length));
        if (length > static_cast<std::int64_t>(m_Bytes.size() - m_At))
            throw std::runtime_error(fmt::format("{} bytes asked at {}, {} left", length, m_At, m_Bytes.size() - m_At));
        const auto taken = m_Bytes.subspan(m_At, static_cast<std::size_t>(length));
        m_At += static_cast<std::size_t>(length);
        return taken;
    }

private:
    engine::ByteSpan m_Bytes;
    std::size_t m_At = 0;
};

std::string JoinFrame(const std::string& folder, int index) {
    return (std::filesystem::path(folder) / EndingFrameHelper::FrameFileName(index)).string();
}

} // namespace

void EndingFrameHelper::OnInit() {
    NeedLoad = CheckCurrentIsNeedLoadEndingFrame();
    GameEventManager::RegistEvent(GameEventType::LoadData_Start,
                                  EventHandler(this, &EndingFrameHelper::OnLoadDataStart));
}

void EndingFrameHelper::OnLoadDataStart(const std::any&) {
    CheckLoadEndingFrame();
}

std::string EndingFrameHelper::FrameFileName(int index) {
    return fmt::format("{}{:05}.jpg", kVideoEnding_FrameFilePrefix, index);
}

std::string EndingFrameHelper::GetEndFrameFileName(VideoFrameSizeType sizeType) {
    return sizeType == VideoFrameSizeType::type1 ? "endingFrames1" : "endingFrames3";
}

glm::ivec2 EndingFrameHelper::GetVideoFrameSize(bool wallpaper, VideoFrameSizeType sizeType) {
    if (sizeType == VideoFrameSizeType::type1) return wallpaper ? glm::ivec2{384, 768} : glm::ivec2{512, 512};
    return wallpaper ? glm::ivec2{640, 1280} : glm::ivec2{768, 768};
}

bool EndingFrameHelper::CheckCurrentIsNeedLoadEndingFrame() {
    return CheckCurrentIsNeedLoadEndingFrame(GamePathDefine::GetNetVideoFrameEndingFolderPath(false),
                                             GamePathDefine::GetNetVideoFrameEndingFolderPath(true));
}

bool EndingFrameHelper::CheckCurrentIsNeedLoadEndingFrame(const std::string& normalPath,
                                                          const std::string& wallpaperPath) {
    const auto missingIn = [](const std::string& folder) {
        for (int k = 0; k < kVideoEnding_FrameCount; ++k)
            if (!FileUtil::Exists(JoinFrame(folder, k))) return true;
        return false;
    };
    if (!normalPath.empty() && missingIn(normalPath)) return true;
    if (wallpaperPath.empty()) return false;
    return missingIn(wallpaperPath);
}

void EndingFrameHelper::ClearNetEndingFrameFloderContent() {
    for (const bool wallpaper : {false, true}) {
        const std::string folder = GamePathDefine::GetNetVideoFrameEndingFolderPath(wallpaper);
        try {
            FileUtil::DeleteFolderContentRecursive(folder);
        } catch (const std::exception& e) {
            engine::Log::Error("EndingFrameHelper: cannot empty {}: {}", folder, e.what());
        }
    }
}

void EndingFrameHelper::CheckLoadEndingFrame() {
    if (!NeedLoad) return;
    ClearNetEndingFrameFloderContent();
    EndingFrameLoader::Instance().LoadNetEndingFramesData(
        VideoFrameSizeType::type2,
        [self = engine::Handle<EndingFrameHelper>(this)](std::optional<engine::Bytes> bytes) {
            if (self) self->OnEndinfFrameLoadFinish(std::move(bytes));
        });
}

void EndingFrameHelper::SaveEndingFrameBytes(engine::ByteSpan bytes, const std::string& normalPath,
                                             const std::string& wallpaperPath) {
    if (bytes.empty()) return;
    try {
        PackReader reader(bytes);
        const std::int32_t count = reader.ReadInt32();
        if (count < 1) return;
        // A count far beyond the frames a video ends with would fill the folders with empty files.
        if (count > kMaxPackFrameCount)
            throw std::runtime_error(fmt::format("{} frames in a set, at most {}", count, kMaxPackFrameCount));
        for (const std::string* folder : {&normalPath, &wallpaperPath}) {
            for (int k = 0; k < count; ++k) {
                const std::int32_t length = reader.ReadInt32();
                const engine::ByteSpan frame = reader.Take(length);
                // Replaced whole: a kill in the middle leaves no cut frame that the completeness test would count.
                if (!FileUtil::WriteAllBytes(JoinFrame(*folder, k), frame, false))
                    throw std::runtime_error(fmt::format("frame {} of {} not written", k, *folder));
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error("save ending frame bytes error: {}", e.what());
    }
}

void EndingFrameHelper::OnEndinfFrameLoadFinish(std::optional<engine::Bytes> bytes) {
    if (!bytes || bytes->empty()) return;
    const std::string normal = GamePathDefine::GetNetVideoFrameEndingFolderPath(false);
    const std::string wallpaper = GamePathDefine::GetNetVideoFrameEndingFolderPath(true);
    TaskHelper::DispatchThread(
        [pack = std::move(*bytes), normal, wallpaper, self = engine::Handle<EndingFrameHelper>(this)] {
            SaveEndingFrameBytes(pack, normal, wallpaper);
            const bool needLoad = CheckCurrentIsNeedLoadEndingFrame(normal, wallpaper);
            TaskHelper::DispatchMainQueue([self, needLoad] {
                if (self) self->NeedLoad = needLoad;
            });
        });
}

void EndingFrameLoader::LoadNetEndingFramesData(VideoFrameSizeType sizeType, Finish onfinish) {
    CoroutineController::DoCoroutine(_LoadNetEndingFramesData(sizeType, std::move(onfinish)));
}

engine::Routine EndingFrameLoader::_LoadNetEndingFramesData(VideoFrameSizeType sizeType, Finish onfinish) {
    while (true) {
        auto done = std::make_shared<bool>(false);
        auto result = std::make_shared<std::optional<engine::Bytes>>();
        Instance().DoLoadNetEndingFrame(sizeType, [done, result](bool success, std::optional<engine::Bytes> bytes) {
            if (success) *result = std::move(bytes);
            *done = true;
        });
        while (!*done)
            co_await engine::NextFrame();
        if (*result) {
            if (onfinish) onfinish(std::move(*result));
            co_return;
        }
        co_await engine::Seconds(kRetryDelay);
    }
}

void EndingFrameLoader::DoLoadNetEndingFrame(VideoFrameSizeType sizeType,
                                             std::function<void(bool, std::optional<engine::Bytes>)> onFinish) {
    NetLoader::Instance().Load_NotAbort(
        NetUrlDefine::GetEndingFrameUrl(EndingFrameHelper::GetEndFrameFileName(sizeType)), LoadPriority::Background,
        NetLoader::FinishCallback([onFinish = std::move(onFinish)](const NetLoadRequestPtr& request, int, int) {
            if (!onFinish) return;
            if (request && request->error().empty())
                onFinish(true, request->bytes());
            else
                onFinish(false, std::nullopt);
        }),
        {}, -1);
}

} // namespace pv
