/*
 * Turns pictures into encoded bytes and hands them to the SDK, for the album or as the wallpaper.
 * A picture may come from storage, a replay's last frame, a composition or a rendered card;
 * SaveTexture2D and SaveRT bring these together in DoSaveTexToPhotoAlbumOrSetWallpaper, which
 * encodes and hands over. The SDK answers through static callbacks that pass the result on as game
 * events. A save from the replay waits a frame under m_IsLock. Videos go to the SDK as a path, and
 * screen captures go back to the caller as a texture.
 */
#include "game/paintview/export/PicSaver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Dates.h"
#include "engine/core/Log.h"
#include "engine/media/Image.h"
#include "engine/render/Drawer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "framework/runtime/util/TextureHelper.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/DataManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/export/PaintWaterMarker.h"
#include "game/paintview/export/SavePicRenderController.h"
#include "game/paintview/playback/PaintPlaybackAssetLoader.h"
#include "game/paintview/playback/PaintPlaybackController.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/services/native/GameHelper.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {
namespace {

constexpr int kLowDeviceJpegQuality = 40, kJpegQuality = 75;
constexpr float kComposeProtectSeconds = 0.5f;
constexpr const char* kWaterMarkSuffix = "_wm";

SDKBase* Sdk() {
    SDKBase* sdk = SDKManager::Instance();
    // The callers must still test for null; the log line only tells why nothing was handed over.
    if (!sdk) engine::Log::Error("PicSaver: the SDK facade is not there, nothing is exported");
    return sdk;
}

engine::Material* ComposeMaterial() {
    // Created at the first composition and shared by the later ones. A failed creation is kept as
    // null too, which is why RenderTex tests it.
    static std::unique_ptr<engine::Material> material = engine::Material::Create("PaintGame/Transparent", "compose");
    return material.get();
}

// What the screen shows in [low, high) (screen pixels from the bottom-left), read at the end of this frame as RGB,
// then scaled to `ownSize` a frame later and handed over a frame after that.
engine::Routine CaptureScreenRect(glm::vec2 low, glm::vec2 high, glm::vec2 ownSize,
                                  std::function<void(std::unique_ptr<engine::Texture>)> action) {
    // The corners and the size are held by value, so nothing here reaches back to the UI element,
    // which may be gone once the first wait is over.
    co_await engine::EndOfFrame();
    const engine::RenderTarget* screen = engine::Screen::Target();
    const int x0 = static_cast<int>(low.x), y0 = static_cast<int>(low.y);
    const int width = static_cast<int>(high.x) - x0, height = static_cast<int>(high.y) - y0;
    std::unique_ptr<engine::Texture> read;
    // The corners were clamped to Screen::Size(), while the pixels belong to the target, so the
    // upper bounds are tested against the target itself. A rectangle less than a pixel wide can
    // also come out empty after truncation. In either case read stays null and the receiver gets
    // null.
    if (screen && width > 0 && height > 0 && x0 + width <= screen->Width() && y0 + height <= screen->Height()) {
        const engine::Bytes pixels = screen->ReadPixels();
        read = engine::Texture::Create(width, height, engine::TextureFormat::RGB24, "capture");
        auto out = read->Pixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Source pixels take four bytes and copied ones three, so alpha is dropped. On a
                // target 1080 wide with x0 = 10 and y0 = 20, the first pixel is read at (20 * 1080
                // + 10) * 4 = 86440 and written at 0.
                const std::size_t from = (static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(screen->Width()) +
                                          static_cast<std::size_t>(x0 + x)) *
                                         4;
                const std::size_t to =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
                std::copy_n(pixels.data() + from, 3, out.data() + to);
            }
        read->MarkDirty();
        read->Apply(false);
    }
    co_await engine::NextFrame();
    std::unique_ptr<engine::Texture> copy;
    if (read) {
        // Rounded, not truncated, and held to at least one pixel: 99.6 becomes 100, and 0.3
        // becomes 1 instead of an empty texture.
        const int ownWidth = std::max(1, static_cast<int>(std::lround(ownSize.x)));
        const int ownHeight = std::max(1, static_cast<int>(std::lround(ownSize.y)));
        copy = TextureHelper::CreateFrom(read.get(), ownWidth, ownHeight, false);
        read.reset();
    }
    co_await engine::NextFrame();
    // The receiver is called even when nothing was read, so it has to accept null.
    action(std::move(copy));
}

} // namespace

engine::Image TextureToImage(const engine::Texture& tex) {
    engine::Image image(tex.Width(), tex.Height());
    const auto pixels = tex.Pixels();
    const int bpp = engine::BytesPerPixel(tex.Format());
    const std::size_t count = static_cast<std::size_t>(tex.Width()) * static_cast<std::size_t>(tex.Height());
    // The loop below reads count * bpp bytes without further checks, so a texture that holds fewer
    // pixels on the CPU side is turned down here.
    if (pixels.size() < count * static_cast<std::size_t>(bpp)) return {};
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* out = image.pixels.data() + i * 4;
        const std::uint8_t* in = pixels.data() + i * static_cast<std::size_t>(bpp);
        switch (tex.Format()) {
        case engine::TextureFormat::RGBA8:
            std::copy_n(in, 4, out);
            break;
        case engine::TextureFormat::RGB24:
            std::copy_n(in, 3, out);
            // RGB has no alpha, so the pixel is made opaque.
            out[3] = 255;
            break;
        default:
            return {};
        }
    }
    return image;
}

// --- pictures ---

void PicSaver::SavePictureToPhotoAlbumOrSetWallpaper(const std::string& picNameID, bool isSetWallpaper) {
    // Whether the mark is due is settled now and captured by value, so it does not change while
    // the storage prompt is open.
    const bool watermark = !DataHelper::IsPicRemoveWatermark(picNameID);
    if (isSetWallpaper) {
        SavePictureToPhotoAlbumOrSetWallpaper(picNameID, watermark, true);
        return;
    }
    GameHelper::TryToApplyStorageAccess([picNameID, watermark](bool granted) {
        if (granted) Instance().SavePictureToPhotoAlbumOrSetWallpaper(picNameID, watermark, false);
    });
}

void PicSaver::SavePictureToPhotoAlbumOrSetWallpaper(const std::string& picNameID, bool useWaterMark,
                                                     bool isSetWallpaper) {
    // While a replay frame is pending, further requests are dropped, not queued.
    if (picNameID.empty() || m_IsLock) return;
    const PicAspectType aspect =
        DataHelper::IsWallpaperPic(picNameID) ? PicAspectType::Wallpaper : PicAspectType::Normal;
    if (auto tex =
            DataManager::Instance().LoadPictureImmediateNotCache(picNameID, PicTextureType::Paint_High, aspect)) {
        // The mark goes into this loaded texture itself. It is held by tex until the branch ends,
        // which covers the encoding inside the call.
        SaveTexture2D(picNameID, tex.get(), useWaterMark, isSetWallpaper);
        return;
    }
    // Without the stored picture, the replay of this picture shows it as it was painted.
    SaveFromReplay(picNameID, useWaterMark, isSetWallpaper);
}

void PicSaver::SaveFromReplay(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper) {
    using State = PaintPlaybackController::State;
    PaintPlaybackController* replay = PaintPlaybackController::InstanceNotAutoCreate();
    const State state = replay ? replay->CurrentState() : State::None;
    // With the replay idle, this picture is replayed here: the windows that save reset theirs before they ask.
    if (state == State::None) {
        // A replay of it that is still loading is already on its way to a save, or to a window.
        const auto* loader = PaintPlaybackAssetLoader::InstanceNotAutoCreate();
        if (loader && loader->currentLoaderAgent() && loader->currentLoaderAgent()->currentPicNameID() == picNameID)
            return;
        ReplayAndSave(picNameID, useWaterMark, isSetWallpaper);
        return;
    }
    // replay cannot be null here: a missing controller counts as State::None and has returned
    // above.
    const std::string playbackPicNameID = replay->CurrentPicNameID();
    if (playbackPicNameID != picNameID) {
        engine::Log::Error(
            "当前正在回放的图片ID和要保存的图片ID不相同，无法保存! picNameID = {}, playbackPicNameID = {}", picNameID,
            playbackPicNameID);
        return;
    }
    if (state != State::Playing && state != State::FinishPlaying) return;
    // A replay still running is jumped to its end, so that the finished picture is saved and not a
    // half-painted one. One that has finished already shows it. The replay was started elsewhere,
    // so it is not reset after the save.
    if (state == State::Playing) PaintPlaybackHelper::PlayToEnd();
    SaveReplayFrameNextFrame(picNameID, useWaterMark, isSetWallpaper, false);
}

void PicSaver::ReplayAndSave(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper) {
    // Not locked while the replay is prepared: a window may reset the replay meanwhile, and then nothing answers here.
    // A second request in that time finds the replay loading or not yet playing, and does nothing.
    const auto fail = [isSetWallpaper] {
        // Reports through the same handlers that the SDK calls, so whoever waits for the event
        // need not tell a failed replay from a failed save.
        if (isSetWallpaper)
            OnSetWallPaperResult(SetWallpaperResult::Failed);
        else
            OnSavePhotoToAlbumResult(SavePhotoResult::Failed);
    };
    // A still picture needs no animated scene.
    PaintPlaybackHelper::PreprocessWithoutAPScene(
        picNameID, [picNameID, useWaterMark, isSetWallpaper, fail](bool prepared) {
            // Looked up again, not captured: during the preparation the replay may have been reset
            // or taken over by another picture. Only a controller that still names this picture
            // counts as ours.
            auto* replay = PaintPlaybackController::InstanceNotAutoCreate();
            const bool ours = replay && replay->CurrentPicNameID() == picNameID;
            if (!prepared || !ours) {
                engine::Log::Error("PicSaver: {} has no stored picture and cannot be replayed, nothing is saved",
                                   picNameID);
                // A replay of another picture, started meanwhile, belongs to a window.
                if (ours) PaintPlaybackHelper::BreakAndResetPlayback();
                fail();
                return;
            }
            PaintPlaybackHelper::Play(picNameID, nullptr);
            PaintPlaybackHelper::PlayToEnd();
            // This replay was started just for the save, so it is reset once its frame has been
            // read.
            Instance().SaveReplayFrameNextFrame(picNameID, useWaterMark, isSetWallpaper, true);
        });
}

void PicSaver::SaveReplayFrameNextFrame(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper,
                                        bool resetAfter) {
    // The last frame is drawn in the frame after the jump, so it is read one frame later.
    m_IsLock = true;
    CoroutineController::DelayDoActionNextFrame([picNameID, useWaterMark, isSetWallpaper, resetAfter] {
        PicSaver& saver = Instance();
        saver.m_IsLock = false;
        // SaveRT copies and encodes the playback texture before it returns. The reset must come
        // after it, since the picture is read from the replay's own target.
        saver.SaveRT(picNameID, PaintPlaybackHelper::GetPlaybackTexture(), useWaterMark, isSetWallpaper);
        if (resetAfter) PaintPlaybackHelper::BreakAndResetPlayback();
    });
}

void PicSaver::SaveTexture2D(const std::string& picName, engine::Texture* tex, bool useWaterMark, bool isSetWallpaper) {
    if (!tex) return;
    std::string name = picName;
    if (useWaterMark) {
        // The suffix follows useWaterMark, not the stamper's own switch: "cat" becomes "cat_wm"
        // whenever a mark is asked for.
        name += kWaterMarkSuffix;
        if (PaintWaterMarker::Instance().ShouldUseWaterMark()) PaintWaterMarker::Instance().PaintOnTexture2D(tex);
    }
    DoSaveTexToPhotoAlbumOrSetWallpaper(name, tex, isSetWallpaper, "SaveTexture2D");
}

void PicSaver::SaveRT(const std::string& picName, const engine::RenderTarget* rt, bool useWaterMark,
                      bool isSetWallpaper) {
    if (!rt) return;
    // Both branches give a separate texture, so the source target, which may belong to a running
    // replay, is never stamped.
    std::unique_ptr<engine::Texture> tex = useWaterMark && PaintWaterMarker::Instance().ShouldUseWaterMark()
                                               ? PaintWaterMarker::Instance().PaintFromRT(rt)
                                               : TextureHelper::CreateFromRT(rt, rt->Width(), rt->Height());
    if (!tex) return;
    DoSaveTexToPhotoAlbumOrSetWallpaper(picName, tex.get(), isSetWallpaper, "SaveRT");
}

void PicSaver::SaveTexture2DAndDestoryTex(const std::string& picName, std::shared_ptr<engine::Texture> tex,
                                          bool useWaterMark, bool isSetWallpaper, bool destroyTexAfterSave) {
    SaveTexture2D(picName, tex.get(), useWaterMark, isSetWallpaper);
    // Drops only the reference held by this call. The texture is destroyed here if that was the
    // last one, and lives on if the caller kept another.
    if (destroyTexAfterSave) tex.reset();
}

void PicSaver::SaveTextureToPhotoAlbum(const std::string& picNameID, std::shared_ptr<engine::Texture> tex,
                                       bool isSetWallpaper, bool destroyTexAfterSave) {
    if (!tex) return;
    const bool watermark = !DataHelper::IsPicRemoveWatermark(picNameID);
    // The callback shares ownership of the texture, which keeps it alive until the player has
    // answered the prompt. The lambda is mutable because it moves that reference on into the save.
    GameHelper::TryToApplyStorageAccess(
        [picNameID, tex = std::move(tex), watermark, isSetWallpaper, destroyTexAfterSave](bool granted) mutable {
            if (granted)
                Instance().SaveTexture2DAndDestoryTex(picNameID, std::move(tex), watermark, isSetWallpaper,
                                                      destroyTexAfterSave);
        });
}

void PicSaver::ComposeAndSavePictureToPhotoAlbum(bool useWaterMark, const std::vector<std::string>& picNameIDs) {
    SDKBase* sdk = SDKManager::Instance();
    // A missing SDK counts as a capable device here, so the large size is used.
    auto tex = PicComposer::CreateComposedTex(!(sdk && sdk->IsLowDevice()), picNameIDs);
    if (!tex) return;
    SaveTexture2D(ComposedName(picNameIDs), tex.get(), useWaterMark, false);
}

std::string PicSaver::ComposedName(const std::vector<std::string>& picNameIDs) {
    if (picNameIDs.empty()) return std::to_string(DataHelper::GetTime().Ticks());
    // Four ids starting with "cat" give "cat_4". The other ids do not show in the name, so two
    // sets with the same first id and count share it.
    return fmt::format("{}_{}", picNameIDs.front(), picNameIDs.size());
}

engine::Bytes PicSaver::EncodeForExport(const engine::Texture& tex) {
    const engine::Image image = TextureToImage(tex);
    if (!IsAndroidPlatform()) return engine::EncodePng(image);
    SDKBase* sdk = SDKManager::Instance();
    // The condition groups as (sdk && low device), so without an SDK the normal quality applies.
    return engine::EncodeJpeg(image, sdk && sdk->IsLowDevice() ? kLowDeviceJpegQuality : kJpegQuality);
}

bool PicSaver::DoSaveTexToPhotoAlbumOrSetWallpaper(const std::string& picName, const engine::Texture* tex,
                                                   bool isSetWallpaper, const char* caller) {
    if (!tex) return false;
    SDKBase* sdk = Sdk();
    if (!sdk) return false;
    const engine::Bytes bytes = EncodeForExport(*tex);
    if (bytes.empty()) {
        // string_view compares the characters; comparing the two pointers would not be reliable
        // for equal literals.
        if (std::string_view(caller) == "SaveRT")
            engine::Log::Error("PaintPicSaver: SaveRT(): _DoSaveTexToPhotoAlbum(): error! msg = {}",
                               "the picture could not be encoded");
        else
            engine::Log::Error("PaintPicSaver: SaveTexture2D(): _DoSaveTexToPhotoAlbum(): error! msg = {}",
                               "the picture could not be encoded");
        return false;
    }
    if (isSetWallpaper)
        sdk->SetWallPaper(bytes, &PicSaver::OnSetWallPaperResult);
    else
        sdk->SaveToPhotoAlbum(picName, bytes, &PicSaver::OnSavePhotoToAlbumResult);
    return true;
}

void PicSaver::RenderAndSaveAlbumPictureToPhotoAlbum(const std::string& picName, const engine::Object* cardTemplate,
                                                     std::any data, std::function<void()> onRenderFinish) {
    SavePicRenderController::Instance().RenderPic_Album(
        cardTemplate, std::move(data),
        [picName, onRenderFinish = std::move(onRenderFinish)](std::unique_ptr<engine::Texture> tex) {
            // Runs before the null test, so a caller that waits for the rendering is told even
            // when no texture came out. The texture stays owned by this callback while it is being
            // saved.
            if (onRenderFinish) onRenderFinish();
            if (tex) Instance().SaveTexture2D(picName, tex.get(), false, false);
        });
}

// --- screenshots ---

void PicSaver::CaptureByRectTransform(const engine::ui::RectTransform* rectTransform,
                                      std::function<void(std::unique_ptr<engine::Texture>)> action) {
    if (!action) return;
    if (!rectTransform) {
        action(nullptr);
        return;
    }
    const auto corners = rectTransform->GetWorldCorners();
    // The camera of the rectangle's own canvas: the UI camera for the game's windows, none for an overlay.
    const engine::Camera* camera = engine::ui::RectTransformUtility::CameraOf(*rectTransform);
    const glm::vec2 size = engine::Screen::Size();
    // Corners 0 and 2 lie diagonally opposite and serve as the low and the high end of the screen
    // rectangle.
    glm::vec2 low = engine::ui::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    glm::vec2 high = engine::ui::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
    low = glm::clamp(low, glm::vec2(0), size);
    high = glm::clamp(high, glm::vec2(0), size);
    // Clamping folds a rectangle that is wholly off screen into an empty one. On a screen 1080
    // wide, x from 1200 to 1500 becomes 1080 to 1080.
    if (low.x >= high.x || low.y >= high.y) {
        action(nullptr);
        return;
    }
    // Read before the coroutine starts, because the rectangle is only a raw pointer and may not
    // outlive the waits.
    const glm::vec2 ownSize = rectTransform->size();
    CoroutineController::DoCoroutine(CaptureScreenRect(low, high, ownSize, std::move(action)));
}

// --- videos ---

void PicSaver::SaveVideoToAlbum(const std::string& picNameID, bool watermark) {
    if (picNameID.empty()) return;
    const std::string name = GamePathDefine::GetVideoFileNameWithExtension(picNameID, watermark);
    if (name.empty()) return;
    const std::string path = GamePathDefine::GetVideoCachePath(name);
    GameHelper::TryToApplyStorageAccess([path](bool granted) {
        if (!granted) {
            // A refusal has its own result value, apart from the general failure reported when
            // there is no SDK.
            OnSaveVideoToAlbumResult(SavePhotoResult::Failed_AccessRestrict);
            return;
        }
        SDKBase* sdk = Sdk();
        if (!sdk) {
            OnSaveVideoToAlbumResult(SavePhotoResult::Failed);
            return;
        }
        sdk->SaveVideoToAlbum(path, &PicSaver::OnSaveVideoToAlbumResult);
    });
}

void PicSaver::OnSavePhotoToAlbumResult(SavePhotoResult result) {
    GameEventManager::DispatchEvent(GameEventType::Share_Save_Photo_Result_, result);
}

void PicSaver::OnSaveVideoToAlbumResult(SavePhotoResult result) {
    GameEventManager::DispatchEvent(GameEventType::Share_Save_Video_Result_, result);
}

void PicSaver::OnSetWallPaperResult(SetWallpaperResult result) {
    GameEventManager::DispatchEvent(GameEventType::Share_Set_Wallpaper_Result_, result);
}

// --- composition ---

void PicComposer::CalcRenderSize(int picCount, bool highResolution, int& width, int& height) {
    // Whole rows only. Six pictures make 3 rows, so the default case gives 1600 by 2400, or 800 by
    // 1200 at low resolution. For two, four and larger even counts the cells come out square.
    const int rows = picCount / kColumnCount;
    switch (picCount) {
    case 1:
        width = height = 1024;
        return;
    case 2:
        width = highResolution ? 2048 : 1024;
        height = highResolution ? 1024 : 512;
        return;
    case 4:
        width = height = highResolution ? 2048 : 1024;
        return;
    default:
        width = highResolution ? 1600 : 800;
        height = rows * (highResolution ? 800 : 400);
        return;
    }
}

std::vector<PicComposer::VertexInfo> PicComposer::CalcVertexInfos(int texCount) {
    std::vector<VertexInfo> cells;
    // Fewer than two would make rows 0, and the cell height below would divide by it.
    if (texCount < 2) return cells;
    const int rows = texCount / kColumnCount;
    const float cell = 1.0f / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kColumnCount; ++column) {
            // Y grows upwards, so row 0 is taken off the top. With four pictures a cell is 0.5
            // high: the first row spans 0.5 to 1 and the second 0 to 0.5, so the third picture
            // lands at the bottom left.
            const float bottom = 1.0f - cell * static_cast<float>(row) - cell, top = bottom + cell;
            const float left = static_cast<float>(column) * 0.5f, right = left + 0.5f;
            cells.push_back({{left, bottom}, {left, top}, {right, top}, {right, bottom}});
        }
    return cells;
}

std::unique_ptr<engine::RenderTarget> PicComposer::CreateRenderRT(int width, int height) {
    return engine::RenderTarget::Create(width, height, "compose");
}

void PicComposer::ReleaseRenderRT(std::unique_ptr<engine::RenderTarget>& rt) {
    rt.reset();
}

std::unique_ptr<engine::RenderTarget>
PicComposer::RenderComposedRT(int renderWidth, int renderHeight, const std::vector<const engine::Texture*>& textures) {
    // An odd count would leave the last picture without a cell, since the rows are rounded down.
    if (textures.empty() || textures.size() % kColumnCount != 0) return nullptr;
    auto target = CreateRenderRT(renderWidth, renderHeight);
    if (!target) return nullptr;
    RenderTex(*target, textures, CalcVertexInfos(static_cast<int>(textures.size())));
    return target;
}

void PicComposer::RenderTex(const engine::RenderTarget& target, const std::vector<const engine::Texture*>& textures,
                            const std::vector<VertexInfo>& vertexInfos) {
    engine::Material* material = ComposeMaterial();
    if (!material) return;
    // White shows wherever a picture is transparent or a null texture is skipped.
    target.Clear({1, 1, 1, 1});
    // Two triangles over the corners in the order bottom-left, top-left, top-right, bottom-right.
    // The corner and uv arrays below must keep that order, or the picture is twisted.
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    // Maps the 0..1 space of the cells onto the whole target, whatever its size in pixels.
    const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    for (std::size_t i = 0; i < textures.size() && i < vertexInfos.size(); ++i) {
        if (!textures[i]) continue;
        const VertexInfo& cell = vertexInfos[i];
        const std::array<const float*, 4> corners{cell.BL, cell.TL, cell.TR, cell.BR};
        const std::array<glm::vec2, 4> uvs{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
        std::array<engine::Vertex, 4> vertices;
        for (int c = 0; c < 4; ++c) {
            vertices[c].position = {corners[c][0], corners[c][1], 0.0f};
            vertices[c].uv = uvs[c];
        }
        engine::DrawState state;
        state.material = material;
        state.texture = textures[i];
        engine::Drawer::Immediate(target, projection, state, vertices, indices);
    }
}

std::unique_ptr<engine::Texture> PicComposer::CreateComposedTex(bool useHighResulotion,
                                                                const std::vector<std::string>& picNameIDs) {
    if (picNameIDs.empty()) return nullptr;
    // These are raw pointers. The two lists below own what they point to and must live until the
    // pictures have been drawn.
    std::vector<const engine::Texture*> textures;
    std::vector<std::unique_ptr<engine::Texture>> loadedHere;
    std::vector<std::shared_ptr<TextureCache>> held;
    for (const std::string& id : picNameIDs) {
        if (auto cache =
                DataCacheManager::Instance().GetTextureCache(id, PicTextureType::Paint_High, PicAspectType::Normal);
            cache && cache->GetTexture()) {
            cache->SetProtectedTime(kComposeProtectSeconds);
            textures.push_back(cache->GetTexture());
            // The cache entry is held as well as protected for a short time, since textures keeps
            // only the bare pointer.
            held.push_back(std::move(cache));
            continue;
        }
        auto tex =
            DataManager::Instance().LoadPictureImmediateNotCache(id, PicTextureType::Paint_High, PicAspectType::Normal);
        if (!tex) {
            engine::Log::Warning("PicComposer: CreateComposedTex(): can't find textureCache, picNameID = {}", id);
            // One missing picture gives up the whole composition, so no image with a gap is
            // exported.
            return nullptr;
        }
        tex->SetName(fmt::format("compose_temp({})", id));
        textures.push_back(tex.get());
        // Moving the unique_ptr does not move the texture, so the pointer stored just before stays
        // valid.
        loadedHere.push_back(std::move(tex));
    }
    const int count = static_cast<int>(textures.size());
    int width = 0, height = 0;
    // Drawn at the large size in either case. Four pictures are drawn at 2048 by 2048, and for the
    // small result the copy below brings them to 1024 by 1024.
    CalcRenderSize(count, true, width, height);
    auto large = RenderComposedRT(width, height, textures);
    if (!large) return nullptr;
    int outWidth = width, outHeight = height;
    // CreateFromRT scales the large image down to the small size on the way.
    if (!useHighResulotion) CalcRenderSize(count, false, outWidth, outHeight);
    auto composed = TextureHelper::CreateFromRT(large.get(), outWidth, outHeight, engine::TextureFormat::RGB24);
    // Released only now, because the copy above reads from it.
    ReleaseRenderRT(large);
    return composed;
}

} // namespace pv
