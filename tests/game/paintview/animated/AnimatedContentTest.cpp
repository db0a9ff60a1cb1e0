// Every animated picture the build packed, opened in the paint scene as the game opens it: its scene must build from
// its bundle, every area must wake once the picture is painted, and, standing still, the scene must look like the
// painted picture under it, so that nothing jumps when an area wakes.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/render/RenderTarget.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "game/core/loading/APTextureAnimAgent.h"
#include "game/core/loading/AssetbundleCache.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paintview/animated/APAnimPlayer.h"
#include "game/paintview/animated/APAnimationController.h"
#include "game/paintview/animated/APSceneCamera.h"
#include "tests/game/paint/control/PaintControlTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"

namespace pv::test {
namespace {

namespace fs = std::filesystem;

// Starts from the real path of the running test program and goes up out of its folder, so a
// program in root/bin looks under root/share. It does not depend on the working directory, but it
// needs the /proc files of Linux.
fs::path PicturesFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/prismvale/content/cdn/pictures";
}

// A picture counts as animated when its folder holds a bundle with the folder's own name. With the
// error code passed in, a missing folder gives an empty list instead of an exception. Folders are
// listed in no fixed order, hence the sorting.
std::vector<std::string> AnimatedIds() {
    std::vector<std::string> ids;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(PicturesFolder(), code)) {
        const std::string id = entry.path().filename().string();
        if (fs::exists(entry.path() / (id + ".aba"))) ids.push_back(id);
    }
    std::ranges::sort(ids);
    return ids;
}

/// How many animated pictures the content has: the sources under content/art that are of that kind.
std::size_t AnimatedSources() {
    std::size_t count = 0;
    std::error_code code;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "content" / "art", code)) {
        // Only plain names are counted: a file such as "owl.extra.yaml" has the stem "owl.extra",
        // and the dot in it rules it out.
        if (entry.path().extension() != ".yaml" || entry.path().stem().string().find('.') != std::string::npos)
            continue;
        const auto text = engine::ReadFile(entry.path());
        // Searches the raw text and does not parse it, so a file counts once however often the
        // phrase occurs. A file that cannot be read is left out.
        if (text && std::string(text->begin(), text->end()).find("kind: animated") != std::string::npos) ++count;
    }
    return count;
}

class AnimatedContentTest : public PaintControlTest {
protected:
    // Returns null when the file cannot be read or decoded, and the caller's assertion then fails
    // for that picture. The bytes have to be decoded before they can be opened as a bundle. The
    // caller gets a reference of its own and must release it.
    std::shared_ptr<AssetbundleCache> LoadScene(const std::string& id) {
        const auto bytes = engine::ReadFile(PicturesFolder() / id / (id + ".aba"));
        if (!bytes) return nullptr;
        auto decoded = EorEcrypt::DecodeBundleBytes(*bytes);
        if (!decoded) return nullptr;
        std::shared_ptr<engine::Bundle> bundle = engine::Bundle::OpenMemory(std::move(*decoded), id + ".aba");
        auto cache = AssetbundleCacheManager::Instance().CacheBundle(id + ".aba", bundle, false);
        if (cache) cache->Retain();
        return cache;
    }

    /// The picture as the main camera shows it, RGBA rows from the bottom.
    engine::Bytes Render(engine::RenderTarget& target) {
        camera->SetTargetTexture(engine::Handle<engine::Tracked>(&target), {target.Width(), target.Height()});
        // The scene camera goes first, since the main picture shows what that camera has drawn.
        // Without a scene there is no such camera and the step is skipped.
        if (auto* scene = APAnimationController::InstanceNotAutoCreate()->sceneCamera.Get()) scene->RenderScene();
        camera->Render();
        // The target belongs to the caller and may be gone after the call, so the camera must not
        // stay tied to it.
        camera->SetTargetTexture(nullptr, {0, 0});
        return target.ReadPixels();
    }
};

TEST_F(AnimatedContentTest, EveryAnimatedPictureWakesAndStandsStillAsItsPicture) {
    const auto ids = AnimatedIds();
    if (ids.empty()) GTEST_SKIP() << "this build does not pack the content";
    // What the whole content must hold; a build that packs only some pictures checks each of those it has.
    const bool whole = ids.size() == AnimatedSources();
    // Expectations about the whole collection hold only when every source was packed, so a partial
    // build skips them here and at the end.
    if (whole) EXPECT_GE(ids.size(), 4u);
    auto* animation = APAnimationController::InstanceNotAutoCreate();
    // Both flags gather over all the pictures and are judged after the loop, as no single picture
    // has to have either trait.
    bool tall = false;
    bool oneshot = false;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const auto package = engine::ReadFile(PicturesFolder() / id / (id + ".npic"));
        ASSERT_TRUE(package);
        auto data = ImageDataParser::ToImageData(*package);
        ASSERT_TRUE(data);
        auto scene = LoadScene(id);
        ASSERT_TRUE(scene);
        controller->SetAPScene(scene);
        // The controller took its own reference in SetAPScene, so the one from LoadScene is given
        // back here. Keeping it would hold the bundle in memory after the picture is left.
        scene->Release();
        // Started before the picture opens, so that the assertion on the scene can print the
        // errors that building it logged.
        LogCapture capture;
        Open(data, id);
        ASSERT_TRUE(controller->IsUseAPScene())
            << "the scene did not build: " << fmt::format("{}", fmt::join(capture.errors, "; "));
        ASSERT_FALSE(animation->AnimAreaInfos().empty());
        tall = tall || animation->SizeType() == APSizeType::_1x2;
        oneshot = oneshot || animation->HasOneshotAnimation();

        const auto picture = controller->GetCurrentPaintTextureData();
        for (const auto& group : picture->roomGroups) {
            // A group's colour must be selected before its rooms are painted. Each room is then
            // painted at its centre through the controller, with the check result given as a
            // success, so no touches are needed.
            Select(group->groupID);
            for (const auto& room : group->rooms)
                controller->PaintRoom({room, picture->gridData->GetGX(room->centerGrid),
                                       picture->gridData->GetGY(room->centerGrid), PaintCheckResult::Result::Success},
                                      PaintRoomFlags::Tap(false));
        }
        for (const auto& area : animation->AnimAreaInfosSource()) {
            ASSERT_TRUE(area.areaMark);
            EXPECT_TRUE(area.areaMark->IsAreaMaskShown()) << area.areaMark->name() << " did not wake";
        }

        // Standing still, every area shown: the picture with and without its scene.
        animation->StopAllAnimationsAndResetAreaMask();
        Frame();
        // The reset before this hid the masks, so they are switched on again by hand. The players
        // stay stopped, which leaves every area visible in its still pose.
        for (const auto& area : animation->AnimAreaInfosSource())
            area.areaMark->SetAreaMaskRendererObjActive(true);
        auto target = engine::RenderTarget::Create(540, 960);
        const engine::Bytes animated = Render(*target);
        // Only this keyword changes between the two pictures, so any difference comes from the
        // scene. It is put back right after the second one.
        controller->GetRenderMaterial()->DisableKeyword("PIC_USE_ANIMATION_PIC");
        const engine::Bytes still = Render(*target);
        controller->GetRenderMaterial()->EnableKeyword("PIC_USE_ANIMATION_PIC");
        ASSERT_EQ(animated.size(), still.size());
        std::size_t far = 0, shown = 0;
        // Goes pixel by pixel, four bytes at a time, and leaves alpha out. A pixel counts as far
        // off when its worst channel differs by more than 64: 200 against 130 counts, 200 against
        // 140 does not. Smaller differences, such as those along soft edges, are let through.
        for (std::size_t i = 0; i < still.size(); i += 4) {
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(animated[i + c]) - int(still[i + c])));
            far += most > 64;
            shown += animated[i] != still[i] || animated[i + 1] != still[i + 1];
        }
        const std::size_t pixels = still.size() / 4;
        const double farShare = double(far) / double(pixels);
        // The target has 540 x 960 = 518400 pixels, so fewer than 2592 of them may be far off.
        EXPECT_LT(farShare, 0.005) << "the still scene is off its picture";
        // Guards the check above: if the scene had not been drawn at all, both pictures would be
        // equal and no pixel could be far off.
        EXPECT_GT(shown, 0u) << "the scene never showed";
        // The picture is left and a frame run before the next one opens, as all the pictures share
        // one controller.
        Exit();
        Frame();

        // Its frame animations read as the lists would play them.
        for (const std::string prefix : {"fa_line_", "fa_color_"}) {
            const auto bytes = engine::ReadFile(PicturesFolder() / id / (prefix + id + ".aba"));
            ASSERT_TRUE(bytes) << prefix;
            // Opened straight from the file's bytes, without the decoding that the scene bundle
            // needs.
            std::shared_ptr<engine::Bundle> bundle = engine::Bundle::OpenMemory(*bytes, prefix + id + ".aba");
            ASSERT_TRUE(bundle) << prefix << " is a plain bundle";
            // A cache of its own for this check, not registered with the manager, so it ends with
            // this pass of the loop. The animation is read from the first asset in the bundle.
            AssetbundleCache cache(bundle);
            const auto frames = APFrameAnimData::FromBundle(cache, cache.GetAllAssetNames()->front());
            ASSERT_TRUE(frames) << prefix;
            // A single texture would be no animation, and a frame rate of zero would never move on
            // to the next one.
            EXPECT_GT(frames->textures.size(), 1u);
            EXPECT_GT(frames->fps, 0);
        }
    }
    if (whole) {
        EXPECT_TRUE(tall) << "one animated picture is twice as tall as wide";
        EXPECT_TRUE(oneshot) << "one animated picture has a one-shot skeleton";
    }
}

} // namespace
} // namespace pv::test
