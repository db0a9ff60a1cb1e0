#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/Handle.h"
#include "engine/media/Image.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/events/GameEventArgs.h"

namespace engine {
class Object;
class RenderTarget;
class Texture;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace pv {

/// The texture's pixels as an RGBA image, row 0 at the bottom; empty for a format other than RGBA or RGB.
engine::Image TextureToImage(const engine::Texture& tex);

/// Exports finished pictures: to the album or as the wallpaper, stamped with the mark until the player removed it,
/// and saved videos to the album. Outcomes arrive later as the game events Share_Save_Photo_Result_,
/// Share_Save_Video_Result_ and Share_Set_Wallpaper_Result_, each with the result value as its payload. Main thread.
class PicSaver : public Singleton<PicSaver> {
public:
    /// Asks for storage access first when saving to the album; a refusal saves nothing.
    void SavePictureToPhotoAlbumOrSetWallpaper(const std::string& picNameID, bool isSetWallpaper);
    /// The stored painted picture, or else the last frame of this picture's running replay, a frame later.
    void SavePictureToPhotoAlbumOrSetWallpaper(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper);
    /// With `useWaterMark` the name gains "_wm" and the mark is stamped into `tex` itself. The caller keeps `tex`.
    void SaveTexture2D(const std::string& picName, engine::Texture* tex, bool useWaterMark, bool isSetWallpaper);
    /// A copy of the target, stamped with `useWaterMark`, under the name as it is.
    void SaveRT(const std::string& picName, const engine::RenderTarget* rt, bool useWaterMark, bool isSetWallpaper);
    /// With `destroyTexAfterSave` this call lets go of the texture once it is saved; otherwise the texture stays as
    /// long as the caller holds it too.
    void SaveTexture2DAndDestoryTex(const std::string& picName, std::shared_ptr<engine::Texture> tex, bool useWaterMark,
                                    bool isSetWallpaper, bool destroyTexAfterSave);
    /// Asks for storage access, then saves the texture with the picture's mark.
    void SaveTextureToPhotoAlbum(const std::string& picNameID, std::shared_ptr<engine::Texture> tex,
                                 bool isSetWallpaper, bool destroyTexAfterSave);
    /// Several pictures laid out two a row, saved as one image without a storage prompt.
    void ComposeAndSavePictureToPhotoAlbum(bool useWaterMark, const std::vector<std::string>& picNameIDs);
    /// Asks for storage access and hands the cached video over. A refusal, or a video that is not there, is reported
    /// as a failed video save, so that whoever waits for the video's result hears of it.
    void SaveVideoToAlbum(const std::string& picNameID, bool watermark);
    /// Renders a card from `cardTemplate` filled with `data` and saves it to the album as it is, without the mark;
    /// `onRenderFinish` runs first, whether or not a picture came out.
    void RenderAndSaveAlbumPictureToPhotoAlbum(const std::string& picName, const engine::Object* cardTemplate,
                                               std::any data, std::function<void()> onRenderFinish);
    /// A screenshot of what the screen shows inside the rectangle, at the rectangle's own size, two frames later;
    /// none for no rectangle or one wholly off screen. The receiver owns the texture.
    static void CaptureByRectTransform(const engine::ui::RectTransform* rectTransform,
                                       std::function<void(std::unique_ptr<engine::Texture>)> action);

    /// JPEG on Android (quality 40 on low-end devices, else 75), PNG elsewhere; row 0 of the texture at the bottom.
    static engine::Bytes EncodeForExport(const engine::Texture& tex);
    /// The name of a composed image: the first id, "_" and the count; the time in ticks without ids.
    static std::string ComposedName(const std::vector<std::string>& picNameIDs);

    static void OnSavePhotoToAlbumResult(SavePhotoResult result);
    static void OnSaveVideoToAlbumResult(SavePhotoResult result);
    static void OnSetWallPaperResult(SetWallpaperResult result);

    /// Set while a save from the replay waits for its frame.
    bool IsLocked() const { return m_IsLock; }

private:
    void SaveFromReplay(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper);
    void ReplayAndSave(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper);
    void SaveReplayFrameNextFrame(const std::string& picNameID, bool useWaterMark, bool isSetWallpaper,
                                  bool resetAfter);
    /// False when nothing was handed over (no SDK, or the picture did not encode); `caller` names the log line.
    bool DoSaveTexToPhotoAlbumOrSetWallpaper(const std::string& picName, const engine::Texture* tex,
                                             bool isSetWallpaper, const char* caller);

    bool m_IsLock = false;
};

/// One image of several finished pictures, two a row from the top-left, each stretched over its cell.
class PicComposer {
public:
    static constexpr int kColumnCount = 2;

    /// Corners of a cell in the 0..1 space of the image.
    struct VertexInfo {
        float BL[2], TL[2], TR[2], BR[2];
    };

    /// A new RGB texture; none for no ids, an odd count, or a picture whose painted image is missing.
    static std::unique_ptr<engine::Texture> CreateComposedTex(bool useHighResulotion,
                                                              const std::vector<std::string>& picNameIDs);
    static void CalcRenderSize(int picCount, bool highResolution, int& width, int& height);
    static std::vector<VertexInfo> CalcVertexInfos(int texCount);
    /// None for no textures or an odd count.
    static std::unique_ptr<engine::RenderTarget> RenderComposedRT(int renderWidth, int renderHeight,
                                                                  const std::vector<const engine::Texture*>& textures);
    static std::unique_ptr<engine::RenderTarget> CreateRenderRT(int width, int height);
    static void ReleaseRenderRT(std::unique_ptr<engine::RenderTarget>& rt);
    static void RenderTex(const engine::RenderTarget& target, const std::vector<const engine::Texture*>& textures,
                          const std::vector<VertexInfo>& vertexInfos);
};

} // namespace pv
