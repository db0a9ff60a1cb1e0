#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Delegate.h"
#include "engine/core/Files.h"
#include "engine/media/Image.h"
#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/loading/GameDataCacheManager.h"
#include "game/core/storage/FileHelper.h"
#include "game/paintview/playback/PaintPlaybackController.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/paintview/playback/PlaybackAnimatedScene.h"
#include "server/Files.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"

namespace pv::test {

/// An animated scene that records what the replay asks of it and answers as told.
class FakeAnimatedScene : public PlaybackAnimatedScene {
public:
    // The one id that CanUseAPScene accepts. While it is empty no picture is usable, because an
    // empty id is refused as well.
    std::string usablePicture;
    /// The picture whose bundle SetAPSceneBundle hands over.
    std::string bundlePicture;
    bool hasOneshot = false;
    float oneshotDuration = 0;
    // When true, LoadAPScene reports success before it returns. When false, the callback is parked
    // in pendingLoad, and the test picks the moment and the result.
    bool answerLoads = true;
    std::function<void(bool)> pendingLoad;
    // Kept until the test invokes it, since the fake runs no animation and oneshotDuration is only
    // a number it reports.
    engine::Delegate<void()> oneshotCallback;
    std::vector<std::string> calls;

    bool CanUseAPScene(const std::string& picNameID) const override {
        return !picNameID.empty() && picNameID == usablePicture;
    }
    void ReleaseData(bool, bool) override { calls.push_back("ReleaseData"); }
    void ReleaseAPScene(bool) override { calls.push_back("ReleaseAPScene"); }
    void SetAPSceneBundle(std::shared_ptr<AssetbundleCache>) override {
        calls.push_back("SetAPSceneBundle");
        // The bundle itself is ignored. What matters is the switch: with bundlePicture set to "a",
        // CanUseAPScene("a") turns from false to true at this call.
        usablePicture = bundlePicture;
    }
    void LoadAPScene(std::function<void(bool)> onFinish) override {
        calls.push_back("LoadAPScene");
        if (answerLoads)
            onFinish(true);
        else
            pendingLoad = std::move(onFinish);
    }
    void ForceStopLoading() override {
        calls.push_back("ForceStopLoading");
        // A stopped load must not answer later. Calling the emptied function would throw
        // std::bad_function_call, so a test has to check it first.
        pendingLoad = nullptr;
    }
    void InitData(const PaintTextureData&) override { calls.push_back("InitData"); }
    void StartRendering() override { calls.push_back("StartRendering"); }
    void StopRendering() override { calls.push_back("StopRendering"); }
    void ResetDataToInit() override { calls.push_back("ResetDataToInit"); }
    // Leaves no entry, so the order and counts in calls do not depend on how many rooms are
    // painted.
    void OnPaintRoom(int) override {}
    bool HasOneshotAnimation() const override { return hasOneshot; }
    float OneshotAnimationDuration() const override { return oneshotDuration; }
    void WaitOneshowAnimationComplete(engine::Delegate<void()> onComplete) override {
        oneshotCallback = std::move(onComplete);
    }
    void ClearOneshowAnimationCompleteCallback() override { oneshotCallback = nullptr; }

    int Count(std::string_view call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

/// The paint scene with the replay beside it; pictures are prepared straight from their packages.
class PlaybackTest : public PaintControlTest {
protected:
    void SetUp() override {
        PaintControlTest::SetUp();
        playback = &PaintPlaybackController::Instance();
        // FrameFiles and FrameImage read from this same folder, so the renderer has to write
        // there.
        playback->frameRenderer().SetSaveFolderPath(frameFolder());
    }
    void TearDown() override {
        // The scene and the text assets are set through static calls and would outlast the
        // fixture, so both are withdrawn before the base class tears down.
        PlaybackAnimatedScene::Set(nullptr);
        ConfigDataProxy::SetTextAssets(nullptr);
        PaintControlTest::TearDown();
    }

    /// A catalogue of built-in pictures, each of whose packages waits in memory, so that loads answer at once.
    /// `selfTypes` names the kind of a picture ("Animate", "WallPaper"); the others are plain.
    void UseCatalogue(const std::vector<std::pair<std::string, std::shared_ptr<ImageData>>>& pictures,
                      const std::map<std::string, std::string>& selfTypes = {}) {
        // Built by hand as a JSON array. The size is above 1 once an entry follows the bracket, so
        // the first entry gets no comma. A plain "daisy" gives [{"picName": "daisy",
        // "picClassName": "Flower"}], and the kind "Animate" adds "picSelfType": "Animate" inside
        // the braces.
        std::string list = "[";
        for (const auto& [id, package] : pictures) {
            const auto kind = selfTypes.find(id);
            const std::string selfType =
                kind == selfTypes.end() ? std::string() : fmt::format(R"(, "picSelfType": "{}")", kind->second);
            list += (list.size() > 1 ? "," : "") +
                    fmt::format(R"({{"picName": "{}", "picClassName": "Flower"{}}})", id, selfType);
        }
        // The file has to exist before the passes below read the catalogue from these assets.
        server::WriteTextFile(root / "share" / "builtin" / "buildin_pic.json", list + "]");
        ConfigDataProxy::SetTextAssets(std::make_shared<engine::Resources>(root / "share"));
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<ConfigDataProxy>());
        engine::RoutineHost host;
        // The passes are started in this order on a host that lives only as long as this call, and
        // no frame is run here.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            host.StartRoutine((data.*pass)());
        // The reference that comes back is released at once, so the test holds none of its own on
        // the cached package.
        for (const auto& [id, package] : pictures)
            GameDataCacheManager::Instance().CacheImageData(id, package, false)->Release();
        // Errors logged while the catalogue was read are dropped, so that later checks see those
        // of the test itself.
        errors.clear();
    }

    std::string frameFolder() const { return Under("/_VFCache/"); }

    /// Writes a step record that paints the rooms in that order.
    static void SaveSteps(const std::string& picNameID, const std::vector<int>& roomIDs) {
        // Only the room ids are filled in; the other fields of a step keep their defaults. A
        // failed ASSERT ends this helper but not the test that called it.
        PictureSaveData save;
        save.picNameID = picNameID;
        for (const int id : roomIDs)
            save.record.steps.push_back({.roomID = id});
        ASSERT_TRUE(FileHelper::SavePicData(&save));
    }
    /// A Normal replay of the package, prepared; false when it failed.
    bool Prepare(std::shared_ptr<ImageData> package, const std::string& picNameID) {
        std::optional<bool> result;
        playback->StartPreprocess(picNameID, std::move(package), nullptr, PaintPlaybackType::Normal,
                                  [&](bool ok) { result = ok; });
        FramesUntil([&] { return result.has_value(); });
        // No answer counts as a failure too, so false does not tell the two apart.
        return result.value_or(false);
    }
    /// The frame files in the folder, by name.
    std::vector<std::string> FrameFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(frameFolder()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to be comparable.
        // The order is that of text: "10" comes before "9" unless the numbers are padded.
        std::sort(names.begin(), names.end());
        return names;
    }
    engine::Image FrameImage(int index) const {
        const auto bytes = engine::ReadFile(frameFolder() + PaintPlaybackFrameRenderer::FrameFileName(index));
        // ASSERT cannot be used in a function that returns a value, so a missing file is reported
        // here and the function goes on to return an empty image.
        EXPECT_TRUE(bytes) << index;
        auto image = engine::DecodeImage(bytes ? *bytes : engine::Bytes{}, "frame");
        return image ? *image : engine::Image{};
    }
    /// The RGBA of the replay's paint texture at a pixel.
    Color32 ReplayPaintAt(int gx, int gy) {
        const auto* texture = playback->processor().GetPaintTexture();
        // Pixels lie row by row: in a texture 4 wide, (1, 2) is element 1 + 2 * 4 = 9. The point
        // must lie inside the texture, as nothing checks it.
        return reinterpret_cast<const Color32*>(texture->Pixels().data())[gx + gy * texture->Width()];
    }

    PaintPlaybackController* playback = nullptr;
};

} // namespace pv::test
