#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/media/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureUpload.h"
#include "framework/runtime/core/Task.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/package/ImageData.h"

namespace pv {

class TextureRoomFinder;

/// The order of colour groups built by colour.
enum class RoomGroupSortType { AreaDesc = 0, RoomAsc = 1, RoomDesc = 2, AvgPixelDesc = 3 };

/// Turns a parsed picture package into the processed picture: decodes the images, derives line strengths and flags,
/// has the room finder build the rooms, writes each pixel's room id, applies the room records, hangs sub-colour rooms
/// under their parents and builds the numbered colour groups.
///
/// `Start` (main thread, the task owned by a shared_ptr) waits frame by frame while another picture's grid data is
/// current, claims it and queues the task on "PT Thread"; `Run` decodes the images, does the rest there and builds
/// the textures' mip chains, and `OnFinish`, back on the main thread, makes the textures and uploads them a slice a
/// frame (`engine::UploadBytesPerFrame`), so that no frame stalls on them, then completes the task. The steps may also
/// be called one by one (`TryMakeGridDataCurrent`, `Decode`, `Run`, `GetResult`) on threads of the caller's choosing.
/// `ForceStop` from any thread: a task stopped while it waits claims nothing and completes without its callback.
///
/// A package whose line image does not decode, that has no room records, or whose ids repeat or lie outside 0..65534
/// fails: `IsFailed` is set, the completion callback runs and there is no result.
class TextureProcessTask : public Task, public std::enable_shared_from_this<TextureProcessTask> {
public:
    TextureProcessTask(std::shared_ptr<const ImageData> imageData, std::string picNameID,
                       RoomGroupSortType roomGroupSortType, bool allowPremultiplyLineTex, bool extrudeRoomOutline);

    /// The largest wanted number of groups when grouping by colour; 0 or less for no limit.
    void SetRoomGroupCountLimit(int limit) { _RoomGroupCountLimit = limit; }
    /// The finder to use instead of the paint engine's own.
    void SetRoomFinder(TextureRoomFinder* finder) { m_RoomFinder = finder; }

    /// Makes the task's grid data current. False, doing nothing, while another picture's grid data is current: the
    /// caller tries again on a later frame.
    bool TryMakeGridDataCurrent();
    void Start() override;
    /// Decodes the images (any one thread; `Run` does it when nobody has). False when the task fails or was stopped.
    bool Decode();
    /// All per-pixel and room work (paint worker thread).
    void Run() override;
    /// Main thread: makes the textures from the filled pixels, unless stopped or failed, and completes once they are
    /// uploaded, some frames later.
    void OnFinish(float costTime) override;
    /// The processed picture, holding the textures when `OnFinish` made them; none when the task failed, was
    /// stopped or has not run. Once.
    std::shared_ptr<PaintTextureData> GetResult();

    /// Frees the current grid data if it is this task's (it claimed it and nobody has taken over since); for a clear
    /// put off until a stopped task has completed. Main thread.
    bool ClearGridDataIfHeld() const { return GridCoreData::ClearCurrentIf(_gridCoreData); }

    void ForceStop() override;
    bool IsStopped() const { return m_IsForceStop.load(); }
    bool IsFailed() const { return m_Failed || Task::IsFailed(); }
    /// Drops everything the task holds, the textures it made included unless a result took them. Main thread.
    void Dispose() override;

    /// For the textures: the decoded line image with original line colours (premultiplied when
    /// `IsLineTexPremultiplied`), else none.
    const std::optional<engine::Image>& LineImage() const { return _SrcLineTex; }
    /// The line strengths of the 8-bit line texture, without original line colours.
    const std::vector<std::uint8_t>& Line8BitRawDatas() const { return _Line8BitRawDatas; }
    const std::optional<engine::Image>& OriginalColorImage() const { return _OriginalColorTex; }
    bool IsLineTexPremultiplied() const { return m_IsLineTexPremultiplied; }
    /// The grid data the task fills, current once the task has claimed it (a stopped task claims nothing more).
    const std::shared_ptr<GridCoreData>& GridData() const { return _gridCoreData; }

private:
    static engine::Routine WaitForGridData(std::shared_ptr<TextureProcessTask> self);
    /// Sends the textures up a slice a frame, then completes.
    static engine::Routine UploadThenFinish(std::shared_ptr<TextureProcessTask> self, float costTime);
    void QueueOnWorker();
    /// Worker: the textures' mip chains, from the final pixels.
    void BuildMips();
    /// Makes the textures, empty, and the uploads that fill them; false when no line texture could be made.
    bool CreateTextures();
    void DropUploads();
    void Fail(std::string reason);
    bool Stopped() const { return m_IsForceStop.load(std::memory_order_relaxed); }
    /// The package's room records once each has a usable and distinct id; null, with the task failed, otherwise.
    const std::vector<RoomData>* ValidateRoomRecords();
    void ApplyRoomRecords(const std::vector<RoomData>& records);
    void AttachSubColorRooms();
    void BuildGroupsFromPackage(const std::vector<RoomGroupData>& records);
    void PartitionRoom();
    std::vector<std::shared_ptr<RoomGroup>> MergeRoom(int tolerance) const;
    void SortAndNumberGroups(bool sort);
    void PremultiplyLineTexture();

    std::shared_ptr<GridCoreData> _gridCoreData;
    std::unique_ptr<GridFlag> _gridFlag;
    std::shared_ptr<LineLayer> _lineLayer;
    std::vector<std::shared_ptr<RoomGroup>> _roomGroups;
    std::vector<std::shared_ptr<Room>> _rooms;
    std::optional<engine::Image> _SrcLineTex;
    std::optional<engine::Image> _OriginalColorTex;
    std::optional<bool> _OriginalColorTex_loadImageReturnValue;
    int _ColorDiff = 0;
    int _LineFactorDiff = 0;
    int _RoomGroupCountLimit = -1;
    bool m_UseOriginalLineTexColors = false;
    bool m_UseCustomLineColor = false;
    bool m_UseOriginalPicColors = false;
    glm::vec4 m_CustomLineColor{0, 0, 0, 1};
    bool m_AllowPremultiplyLineTex = false;
    bool m_IsLineTexPremultiplied = false;
    bool m_UseLineCutout = true;
    float m_LineCutoutThreshold = 0.5f;
    float m_ScaleNumWhenOver100 = 0.75f;
    bool m_HasDividedArea = false;
    std::vector<Color32> _LineColors;
    std::vector<std::uint8_t> _Line8BitRawDatas;
    int _Width = 0;
    int _Height = 0;
    std::shared_ptr<const ImageData> _SrcImageData;
    std::string _PicNameID;
    RoomGroupSortType _RoomGroupSortType = RoomGroupSortType::RoomDesc;
    bool m_ExtrudeRoomOutline = false;
    bool m_Ran = false;
    bool m_Failed = false;
    std::atomic<bool> m_IsForceStop = false;
    TextureRoomFinder* m_RoomFinder = nullptr;
    std::unique_ptr<engine::Texture> _LineTex;
    std::unique_ptr<engine::Texture> _OriginalColorTexture;
    std::vector<std::vector<std::uint8_t>> m_LineMips, m_ColorMips;
    std::vector<engine::TextureUpload> m_Uploads;
};

} // namespace pv
