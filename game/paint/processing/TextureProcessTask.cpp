/*
 * Carries a picture package through to numbered colour groups and filled textures, passing its
 * state between two threads. The main thread claims the global grid data and queues the task; the
 * worker decodes, flags lines, runs the room finder, then attaches and groups the rooms, later
 * steps reading what earlier ones wrote. Back on the main thread, the uploads view the worker's
 * pixel and mip vectors, which must stay unchanged until the uploads are dropped. The stop flag is
 * polled between steps and a failed check is recorded rather than thrown; both end in a completion
 * without a result.
 */
#include "game/paint/processing/TextureProcessTask.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "framework/runtime/core/CoroutineController.h"
#include "game/paint/package/ImageDataParser.h"
#include "game/paint/processing/PaintColorUtil.h"
#include "game/paint/processing/PaintTaskManager.h"
#include "game/paint/processing/TextureRoomFinder.h"

namespace pv {
namespace {

/// Room ids are stored per pixel in at most 16 bits, 0xFFFF meaning none.
constexpr int kMaxRoomID = 65534;
/// Tolerance steps when grouping by colour has to reach a group-count limit.
constexpr int kToleranceStep = 10;
constexpr int kLastToleranceBeforeStep = 250;

/// The largest id of the (validated) records: the width of the grid of room ids.
int MaxRoomID(const std::vector<RoomData>& records) {
    int largest = 0;
    for (const auto& record : records)
        largest = std::max(largest, record.id);
    return largest;
}

// Keeps the low eight bits of each channel, so a value outside 0..255 wraps instead of clamping:
// 256 becomes 0 and -1 becomes 255.
Color32 Opaque(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(g & 0xFF),
            static_cast<std::uint8_t>(b & 0xFF), 255};
}

} // namespace

TextureProcessTask::TextureProcessTask(std::shared_ptr<const ImageData> imageData, std::string picNameID,
                                       RoomGroupSortType roomGroupSortType, bool allowPremultiplyLineTex,
                                       bool extrudeRoomOutline)
    : m_AllowPremultiplyLineTex(allowPremultiplyLineTex), _SrcImageData(std::move(imageData)),
      _PicNameID(std::move(picNameID)), _RoomGroupSortType(roomGroupSortType),
      m_ExtrudeRoomOutline(extrudeRoomOutline) {
    // Without a package the settings keep their defaults; the failure is reported later, by
    // Decode.
    if (!_SrcImageData) return;
    const auto& meta = _SrcImageData->metaData;
    _ColorDiff = meta.colorDiff;
    _LineFactorDiff = meta.lineFactorDiff;
    m_UseOriginalLineTexColors = meta.useOriginLineColor != 0;
    m_UseCustomLineColor = meta.useCustomLineColor != 0;
    m_UseOriginalPicColors = meta.useOriginPicColor != 0;
    m_CustomLineColor = {static_cast<float>(meta.customLineColor_R & 0xFF) / 255.0f,
                         static_cast<float>(meta.customLineColor_G & 0xFF) / 255.0f,
                         static_cast<float>(meta.customLineColor_B & 0xFF) / 255.0f, 1.0f};
    m_UseLineCutout = meta.useLineCutout != 0;
    m_LineCutoutThreshold = static_cast<float>(meta.lineCutoutThreshold);
    m_ScaleNumWhenOver100 = static_cast<float>(meta.scaleNumWhenOver100);
    m_HasDividedArea = meta.hasDividedArea != 0;
}

void TextureProcessTask::Fail(std::string reason) {
    engine::Log::Error("TextureProcessTask: {} cannot be processed: {}", _PicNameID, reason);
    m_Failed = true;
}

// Calling it again once the claim is made is harmless: the current grid data is then this task's
// own, which passes the check.
bool TextureProcessTask::TryMakeGridDataCurrent() {
    if (!_gridCoreData) _gridCoreData = std::make_shared<GridCoreData>();
    const auto current = GridCoreData::Current();
    if (current && current != _gridCoreData) return false;
    GridCoreData::SetCurrent(_gridCoreData);
    return true;
}

void TextureProcessTask::Start() {
    ENGINE_ASSERT_MAIN_THREAD();
    // Held to the end of the call: a completion inside it may drop the owner's reference.
    const auto self = weak_from_this().lock();
    // QueueOnWorker calls shared_from_this, which throws for an object no shared pointer owns.
    if (!self) {
        engine::Log::Error("TextureProcessTask: {} must be owned by a shared pointer to start", _PicNameID);
        return;
    }
    // A stopped task takes the coroutine path too: its loop is skipped and the task completes
    // there without claiming the grid data.
    if (!Stopped() && TryMakeGridDataCurrent()) {
        QueueOnWorker();
        return;
    }
    CoroutineController::DoCoroutine(WaitForGridData(self));
}

// The pointer is taken by value, so the coroutine's own copy keeps the task alive across the
// frames it waits.
engine::Routine TextureProcessTask::WaitForGridData(std::shared_ptr<TextureProcessTask> self) {
    while (!self->Stopped()) {
        if (GridCoreData::Current()) {
            co_await engine::NextFrame();
            continue;
        }
        // One frame after the grid data was released, so that its owner has finished its reset.
        co_await engine::NextFrame();
        // Both conditions are tested again, since during the extra frame the task may have been
        // stopped or another task may have claimed the grid data; in the second case the loop goes
        // on waiting.
        if (!self->Stopped() && self->TryMakeGridDataCurrent()) {
            self->QueueOnWorker();
            co_return;
        }
    }
    // A stopped task claims nothing, but still completes.
    self->OnFinish(-1);
}

void TextureProcessTask::QueueOnWorker() {
    // The images are decoded on the paint worker, first thing in Run: a large picture takes a good part of a
    // second, which the main thread would spend in one frame.
    PaintTaskManager::GetOrCreate().AddTask(shared_from_this());
}

void TextureProcessTask::OnFinish(float costTime) {
    ENGINE_ASSERT_MAIN_THREAD();
    // CreateTextures stands last so that it runs only for a task that was neither stopped nor
    // failed and whose Run was entered. In the other cases the task completes at once, with
    // nothing uploaded.
    if (Stopped() || IsFailed() || !m_Ran || !CreateTextures()) {
        DropUploads();
        Task::OnFinish(costTime);
        return;
    }
    CoroutineController::DoCoroutine(UploadThenFinish(shared_from_this(), costTime));
}

engine::Routine TextureProcessTask::UploadThenFinish(std::shared_ptr<TextureProcessTask> self, float costTime) {
    // The first slice goes up in this frame.
    while (!self->Stopped() && !self->IsDisposed()) {
        // A stop between slices ends the loop but still leads to the completion below, whereas a
        // disposed task leaves without one.
        const bool done = engine::StepUploads(self->m_Uploads, engine::UploadBytesPerFrame());
        // The completion (the paint textures' making) gets a frame of its own.
        co_await engine::NextFrame();
        // Tested after the wait, so that even a picture whose upload fits in one slice completes a
        // frame later.
        if (done) break;
    }
    self->DropUploads();
    if (!self->IsDisposed()) self->Task::OnFinish(costTime);
}

void TextureProcessTask::DropUploads() {
    // The uploads go first because their spans view the mip vectors released next.
    m_Uploads.clear();
    // Swapping with an empty vector gives the memory back at once; clear would keep the capacity.
    std::vector<std::vector<std::uint8_t>>().swap(m_LineMips);
    std::vector<std::vector<std::uint8_t>>().swap(m_ColorMips);
}

// Run calls this last, because PremultiplyLineTexture rewrites the pixels it reads. The choice
// between RGBA8 and Alpha8 has to match the one in CreateTextures, which pairs these chains with
// textures of the same format.
void TextureProcessTask::BuildMips() {
    // Built from the final pixels (premultiplied when the line texture is), as the textures will hold them.
    if (m_UseOriginalLineTexColors && _SrcLineTex)
        m_LineMips = engine::Texture::BuildMips(engine::TextureFormat::RGBA8, _SrcLineTex->pixels, _Width, _Height);
    else
        m_LineMips = engine::Texture::BuildMips(engine::TextureFormat::Alpha8, _Line8BitRawDatas, _Width, _Height);
    if (_OriginalColorTex)
        m_ColorMips = engine::Texture::BuildMips(engine::TextureFormat::RGBA8, _OriginalColorTex->pixels,
                                                 _OriginalColorTex->width, _OriginalColorTex->height);
}

bool TextureProcessTask::CreateTextures() {
    // Neither image changes while the picture is painted: the GPU holds them, with no copy in memory. The chains
    // were built on the worker; the pixels go up over the next frames.
    const engine::TextureOptions options{
        .mipmaps = true, .filter = engine::FilterMode::Trilinear, .wrap = engine::WrapMode::Clamp, .keepPixels = false};
    m_Uploads.clear();
    // Returns null, with no upload queued, when the texture cannot be made or the data does not
    // fit it.
    const auto make = [&](engine::TextureFormat format, std::span<const std::uint8_t> pixels,
                          const std::vector<std::vector<std::uint8_t>>& mips, int width, int height, std::string name) {
        auto texture = engine::Texture::Create(width, height, format, options, std::move(name));
        const std::size_t size = static_cast<std::size_t>(width) * height * engine::BytesPerPixel(format);
        // The chain leaves out the full-size level, hence the + 1: for levels of 4x4, 2x2 and 1x1,
        // mips holds two entries and the texture must report three.
        if (!texture || pixels.size() != size || mips.size() + 1 != static_cast<std::size_t>(texture->MipCount()))
            return std::unique_ptr<engine::Texture>();
        // Level 0 comes first, then the smaller ones in order. These are views, not copies, so the
        // pixel and mip vectors may not be resized or freed while the upload is pending.
        std::vector<std::span<const std::uint8_t>> levels{pixels};
        for (const auto& level : mips)
            levels.emplace_back(level);
        m_Uploads.emplace_back(*texture, std::move(levels));
        return texture;
    };
    if (m_UseOriginalLineTexColors && _SrcLineTex)
        _LineTex = make(engine::TextureFormat::RGBA8, _SrcLineTex->pixels, m_LineMips, _Width, _Height,
                        _PicNameID + "_lineTex");
    else
        _LineTex = make(engine::TextureFormat::Alpha8, _Line8BitRawDatas, m_LineMips, _Width, _Height,
                        _PicNameID + "_lineTex(8bit)");
    if (_OriginalColorTex)
        _OriginalColorTexture = make(engine::TextureFormat::RGBA8, _OriginalColorTex->pixels, m_ColorMips,
                                     _OriginalColorTex->width, _OriginalColorTex->height, _PicNameID + "_originCol");
    // The line texture is required, while a missing original-colour texture does not stop the
    // completion.
    return _LineTex != nullptr;
}

bool TextureProcessTask::Decode() {
    if (Stopped() || m_Failed) return false;
    if (!_SrcImageData) {
        Fail("no package");
        return false;
    }
    // Present already when the grid data was claimed first. A caller that goes straight to Decode
    // gets an instance here that is not made current.
    if (!_gridCoreData) _gridCoreData = std::make_shared<GridCoreData>();
    auto line = engine::DecodeImage(_SrcImageData->imageBytes, _PicNameID + "_lineTex");
    if (!line || line->Empty()) {
        Fail("the line image does not decode");
        return false;
    }
    // A width above 0 also tells Run that the images are decoded, so it does not decode them
    // again.
    _Width = line->width;
    _Height = line->height;
    _gridCoreData->width = _Width;
    _gridCoreData->height = _Height;
    _gridCoreData->length = _Width * _Height;
    const auto pixelCount = static_cast<std::size_t>(_gridCoreData->length);
    if (m_UseOriginalLineTexColors) {
        _LineColors.resize(pixelCount);
        // Copied before the image is moved away. This copy keeps the colours as decoded, while the
        // pixels in _SrcLineTex may be premultiplied later; Run also takes the line strength from
        // its alpha.
        std::memcpy(_LineColors.data(), line->pixels.data(), pixelCount * 4);
        _SrcLineTex = std::move(line);
    } else {
        // Only the alpha byte of each RGBA pixel is kept as its line strength: for pixel 2 that is
        // byte 2 * 4 + 3 = 11.
        _Line8BitRawDatas.resize(pixelCount);
        for (std::size_t i = 0; i < pixelCount; ++i)
            _Line8BitRawDatas[i] = line->pixels[i * 4 + 3];
    }
    const auto& colorBytes = _SrcImageData->imageOriginalColorBytes;
    // A colour image that is absent or does not decode is no failure: GetResult then turns
    // original colours off. The load result stays unset when there were no bytes to decode, which
    // tells that case from a failed decode.
    if (m_UseOriginalPicColors && colorBytes) {
        _OriginalColorTex = engine::DecodeImage(*colorBytes, _PicNameID + "_originCol");
        _OriginalColorTex_loadImageReturnValue = _OriginalColorTex.has_value();
    }
    return !Stopped();
}

// The pointer leads into the package's own metadata, so it is valid only while _SrcImageData is
// held. Later steps rely on these checks: ids are narrowed to 16 bits and looked up as unique
// keys.
const std::vector<RoomData>* TextureProcessTask::ValidateRoomRecords() {
    const auto& records = _SrcImageData->metaData.roomDatas;
    if (!records || records->empty()) {
        Fail("it has no room records");
        return nullptr;
    }
    std::unordered_set<int> ids;
    ids.reserve(records->size());
    for (const auto& record : *records) {
        if (record.id < 0 || record.id > kMaxRoomID) {
            Fail(fmt::format("room id {} lies outside 0..{}", record.id, kMaxRoomID));
            return nullptr;
        }
        if (!ids.insert(record.id).second) {
            Fail(fmt::format("room id {} is used twice", record.id));
            return nullptr;
        }
    }
    return &*records;
}

void TextureProcessTask::Run() {
    // Set before the early returns, so it means that Run was entered, not that it succeeded;
    // OnFinish and GetResult test the stop and failure flags as well.
    m_Ran = true;
    if (Stopped() || m_Failed) return;
    if (_Width <= 0 && !Decode()) return;
    if (!_SrcImageData || _Width <= 0) {
        Fail("the images were not decoded");
        return;
    }
    const std::vector<RoomData>* records = ValidateRoomRecords();
    if (!records) return;
    const int length = _gridCoreData->length;
    _gridFlag = std::make_unique<GridFlag>(length);
    // Comes after the validation because the largest id decides how wide the stored ids are.
    _gridCoreData->roomIDs.Assign(static_cast<std::size_t>(length), MaxRoomID(*records));
    if (Stopped()) return;
    _lineLayer = std::make_shared<LineLayer>(_LineFactorDiff);

    // The line grid is read again only by the start fill of a picture whose lines stay apart from its rooms; when
    // the rooms take their outlines, the finder's flags are all that needs the lines, and the grid is not kept.
    const auto lineFactor = [&](int i) { return m_UseOriginalLineTexColors ? _LineColors[i].a : _Line8BitRawDatas[i]; };
    auto& factors = _gridCoreData->lineFactors;
    if (!m_ExtrudeRoomOutline) {
        factors.resize(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            factors[i] = lineFactor(i);
    }
    // Before the finder threads start, so plain writes are safe.
    auto& flags = _gridFlag->flags;
    for (int i = 0; i < length; ++i)
        if (_lineLayer->IsLine(lineFactor(i))) flags[i] |= GridFlag::kLineFlag;
    if (Stopped()) return;

    engine::Log::Info("rooms from find room");
    // Stays null when the package has no area data or the data does not parse. Neither case fails
    // the task; the finder then works from the records and the flags.
    std::shared_ptr<const RoomAreaData> roomArea;
    if (const auto& areaBytes = _SrcImageData->roomAreaDataBytes)
        if (auto parsed = ImageDataParser::RoomAreaDataFromBytes(*areaBytes))
            roomArea = std::make_shared<const RoomAreaData>(std::move(*parsed));

    // The finder may be the shared instance, so work still under way is waited for and cleared
    // before this run begins.
    TextureRoomFinder& finder = m_RoomFinder ? *m_RoomFinder : TextureRoomFinder::Instance();
    finder.WaitForAllFinish();
    finder.ClearAll();
    // The run is handed the line flags and the address of this task's stop flag, so both must
    // outlive it. That is why the wait comes before the result is read and before _gridFlag is
    // released.
    finder.StartRun(*records, roomArea, *_gridFlag, _Width, _Height, m_ExtrudeRoomOutline, &m_IsForceStop);
    finder.WaitForAllFinish();
    finder.GetResult(_rooms);
    finder.ClearAll();
    _gridFlag.reset();
    if (Stopped()) return;

    auto& roomIDs = _gridCoreData->roomIDs;
    // Done before sub-colour rooms leave the list, so that their pixels are written with their own
    // ids and not their parent's. The narrowing loses nothing, as valid ids end at 65534.
    for (const auto& room : _rooms) {
        const auto id = static_cast<std::uint16_t>(room->roomID);
        room->ForEachGrid(false, [&](int index) { roomIDs.Set(static_cast<std::size_t>(index), id); });
    }
    if (Stopped()) return;
    // The order matters: the records supply the parent ids that the attaching reads, and the
    // colours and paint flags that the grouping reads. Grouping follows attaching so that
    // sub-colour rooms do not enter a group on their own.
    ApplyRoomRecords(*records);
    AttachSubColorRooms();
    if (Stopped()) return;
    // Groups stored in the package take precedence; grouping by colour is used when there are
    // none.
    const auto& groups = _SrcImageData->metaData.roomGroupsData;
    if (groups && !groups->empty())
        BuildGroupsFromPackage(*groups);
    else
        PartitionRoom();
    if (!Stopped() && m_UseOriginalLineTexColors) PremultiplyLineTexture();
    if (!Stopped()) BuildMips();
}

void TextureProcessTask::ApplyRoomRecords(const std::vector<RoomData>& records) {
    std::unordered_map<int, const RoomData*> byID;
    for (const auto& record : records)
        byID.try_emplace(record.id, &record);
    for (const auto& room : _rooms) {
        // Requires the finder to return only rooms whose ids come from the records; at throws for
        // any other id.
        const RoomData& record = *byID.at(room->roomID);
        room->isValid = record.valid != 0;
        room->isNotPaintColor = record.notPaintCol != 0;
        room->color = Opaque(record.R, record.G, record.B);
        // Row-major pixel index: px 3, py 2 in a picture 100 wide gives 3 + 2 * 100 = 203.
        room->centerGrid = record.px + record.py * _Width;
        room->centerGridRadius = record.pr;
        // A room that names itself as its parent has none.
        room->parentRoomID = record.parent == record.id ? -1 : record.parent;
    }
}

void TextureProcessTask::AttachSubColorRooms() {
    // Walked from the last room to the first, a sub-colour room whose parent is itself a sub-colour room finds that
    // parent only while it is still listed, that is when the parent's id is lower.
    std::unordered_map<int, std::size_t> listed;
    listed.reserve(_rooms.size());
    for (std::size_t i = 0; i < _rooms.size(); ++i)
        listed.try_emplace(_rooms[i]->roomID, i);
    std::vector<bool> removed(_rooms.size(), false);
    for (std::size_t i = _rooms.size(); i-- > 0;) {
        const auto& room = _rooms[i];
        if (room->parentRoomID < 0) continue;
        const auto parent = listed.find(room->parentRoomID);
        // With rooms 4, 7 (parent 4) and 9 (parent 7) in that order, 9 is hung under 7 first, then
        // 7 with it under 4. If instead 4 named 7 as its parent and 7 named 2, 7 would be gone by
        // the time 4 is reached.
        if (parent != listed.end() && !removed[parent->second]) {
            const int parentID = room->parentRoomID;
            _rooms[parent->second]->AddSubColorRoom(room);
            engine::Log::Info("subRoom({}) add to parent room({})", room->roomID, parentID);
        } else {
            engine::Log::Error("subRoom({}) can't find parent room({})", room->roomID, room->parentRoomID);
        }
        // Marked in both cases: a room whose parent was not found also leaves the list, and so
        // reaches no group.
        removed[i] = true;
    }
    // Closes the gaps in place. The write position never passes the read position, and the
    // remaining rooms keep their order, which MergeRoom and the leftover group depend on.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _rooms.size(); ++i)
        if (!removed[i]) _rooms[kept++] = std::move(_rooms[i]);
    _rooms.resize(kept);
}

void TextureProcessTask::BuildGroupsFromPackage(const std::vector<RoomGroupData>& records) {
    std::unordered_map<int, std::size_t> candidates;
    // Starts as true so that rooms that cannot be painted count as taken and stay out of the
    // leftover group; paintable ones are reset to false below.
    std::vector<bool> taken(_rooms.size(), true);
    for (std::size_t i = 0; i < _rooms.size(); ++i) {
        if (!_rooms[i]->CanPaint()) continue;
        candidates.try_emplace(_rooms[i]->roomID, i);
        taken[i] = false;
    }
    _roomGroups.clear();
    for (const auto& record : records) {
        auto group = std::make_shared<RoomGroup>();
        group->color = Opaque(record.R, record.G, record.B);
        // A sub colour of 0, 0, 0 means that the group has none, so the field keeps its default.
        if (record.SR != 0 || record.SG != 0 || record.SB != 0)
            group->subColor = Opaque(record.SR, record.SG, record.SB);
        for (const int id : record.roomIds) {
            // Ids that are unknown or not paintable are skipped, and a room named by several
            // records stays with the first.
            const auto found = candidates.find(id);
            if (found == candidates.end() || taken[found->second]) continue;
            taken[found->second] = true;
            group->Add(_rooms[found->second]);
        }
        // Groups left without rooms are dropped before the numbering, so the group numbers have no
        // gaps.
        if (!group->rooms.empty()) _roomGroups.push_back(std::move(group));
    }
    // Paintable rooms that no record names are gathered in one extra group at the end, which takes
    // the colour of the first of them.
    std::shared_ptr<RoomGroup> leftover;
    for (std::size_t i = 0; i < _rooms.size(); ++i) {
        if (taken[i]) continue;
        if (!leftover) {
            leftover = std::make_shared<RoomGroup>();
            leftover->color = _rooms[i]->color;
        }
        leftover->Add(_rooms[i]);
    }
    if (leftover) _roomGroups.push_back(std::move(leftover));
    // Keeps the package's order and only numbers the groups.
    SortAndNumberGroups(false);
}

void TextureProcessTask::PartitionRoom() {
    int tolerance = _ColorDiff;
    _roomGroups = MergeRoom(tolerance);
    if (_RoomGroupCountLimit > 0) {
        // Each retry regroups all rooms from scratch with a wider tolerance. The bound is tested
        // before the step, so starting from 5 the values run 15, 25 and so on to 255, where any
        // two colours match. Starting from 1 they end at 251, which still keeps 0 and 255 apart,
        // so the limit is a goal and not a guarantee.
        while (static_cast<int>(_roomGroups.size()) > _RoomGroupCountLimit && tolerance <= kLastToleranceBeforeStep) {
            tolerance += kToleranceStep;
            _roomGroups = MergeRoom(tolerance);
        }
    }
    SortAndNumberGroups(true);
}

std::vector<std::shared_ptr<RoomGroup>> TextureProcessTask::MergeRoom(int tolerance) const {
    // Every pass takes the highest remaining room and gathers all paintable rooms within the tolerance of its colour,
    // walking down the ids. Colours are bucketed in cubes as wide as the tolerance allows, so a room is only compared
    // with rooms of the neighbouring cubes: a cube's rooms all match each other, and each cube starts one group at
    // most.
    std::vector<std::shared_ptr<RoomGroup>> groups;
    // A negative tolerance counts as 0, which keeps the cube width at 1 or more and the divisions
    // below valid.
    const int t = std::max(tolerance, 0);
    // With t = 10 a cube spans 11 values: 0 and 10 share cube 0 and differ by no more than t,
    // while 10 and 20 also match but lie in cubes 0 and 1. A match is therefore never more than
    // one cube away on any channel.
    const int cell = t + 1;
    // Packs three indices as base-512 digits. With the neighbour offsets they run from -1 to 256,
    // a range narrower than 512, so no two triples share a key, even with -1 in them, and the
    // largest key fits an int.
    const auto key = [](int cx, int cy, int cz) { return (cx * 512 + cy) * 512 + cz; };
    std::unordered_map<int, std::vector<std::size_t>> cubes;
    std::vector<bool> remaining(_rooms.size(), false);
    for (std::size_t i = 0; i < _rooms.size(); ++i) {
        if (!_rooms[i]->CanPaint()) continue;
        remaining[i] = true;
        const Color32 c = _rooms[i]->color;
        cubes[key(c.r / cell, c.g / cell, c.b / cell)].push_back(i);
    }
    std::vector<std::size_t> members;
    for (std::size_t i = _rooms.size(); i-- > 0;) {
        if (!remaining[i]) continue;
        remaining[i] = false;
        const Color32 first = _rooms[i]->color;
        auto group = std::make_shared<RoomGroup>();
        group->color = first;
        group->Add(_rooms[i]);
        members.clear();
        const int cx = first.r / cell, cy = first.g / cell, cz = first.b / cell;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto found = cubes.find(key(cx + dx, cy + dy, cz + dz));
                    if (found == cubes.end()) continue;
                    auto& list = found->second;
                    // Drops rooms that joined a group earlier, and also the one that starts this
                    // group, whose flag was cleared above; otherwise it would be added twice.
                    std::erase_if(list, [&](std::size_t j) { return !remaining[j]; });
                    // Compared with the first room's colour, not with the other members, so a
                    // group does not creep along a gradient: with t = 10 and a first red of 0, red
                    // 10 joins and red 20 stays out.
                    for (const std::size_t j : list)
                        if (PaintColorUtil::IsSameRGB(first, _rooms[j]->color, t)) members.push_back(j);
                }
        // The cubes are visited in neighbour order, so the matches are sorted back to descending
        // position, the order a plain walk down the list would give.
        std::ranges::sort(members, std::greater<>());
        for (const std::size_t j : members) {
            remaining[j] = false;
            group->Add(_rooms[j]);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

void TextureProcessTask::SortAndNumberGroups(bool sort) {
    if (sort) {
        // The sort is ascending, so the descending orders negate their value. An unknown sort type
        // falls back to the most rooms first.
        const auto key = [this](const RoomGroup& group) -> long long {
            switch (_RoomGroupSortType) {
            case RoomGroupSortType::AreaDesc:
                return -group.CalcTotalGridCount();
            case RoomGroupSortType::RoomAsc:
                return static_cast<long long>(group.rooms.size());
            case RoomGroupSortType::AvgPixelDesc:
                return -group.CalcAverageGridCount();
            case RoomGroupSortType::RoomDesc:
            default:
                return -static_cast<long long>(group.rooms.size());
            }
        };
        // The position is the second part of the pair and settles ties, since std::ranges::sort is
        // not stable. For room counts 3, 5, 5 with the most rooms first, the pairs (-3, 0), (-5,
        // 1), (-5, 2) give the order 1, 2, 0.
        std::vector<std::pair<long long, std::size_t>> order;
        order.reserve(_roomGroups.size());
        for (std::size_t i = 0; i < _roomGroups.size(); ++i)
            order.emplace_back(key(*_roomGroups[i]), i);
        std::ranges::sort(order);
        std::vector<std::shared_ptr<RoomGroup>> sorted;
        sorted.reserve(order.size());
        for (const auto& [unused, index] : order)
            sorted.push_back(std::move(_roomGroups[index]));
        _roomGroups = std::move(sorted);
    }
    for (std::size_t i = 0; i < _roomGroups.size(); ++i) {
        // Numbers start at 1 and follow the final order; they are set before UpdateRoomsData so
        // that it runs with the group's final number.
        _roomGroups[i]->groupID = static_cast<int>(i) + 1;
        _roomGroups[i]->UpdateRoomsData();
    }
}

void TextureProcessTask::PremultiplyLineTexture() {
    if (!m_AllowPremultiplyLineTex || !_SrcLineTex) return;
    // The pixels stay RGBA; floor(c * a) on 0..255 channels, computed exactly.
    auto& pixels = _SrcLineTex->pixels;
    // Reads the untouched copy and writes the image, so a repeated pass would give the same
    // pixels. For example, 200 at alpha 128 gives 25600 / 255 = 100, and alpha 0 turns any colour
    // black.
    for (std::size_t i = 0; i < _LineColors.size(); ++i) {
        const Color32 c = _LineColors[i];
        pixels[i * 4 + 0] = static_cast<std::uint8_t>(c.r * c.a / 255);
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(c.g * c.a / 255);
        pixels[i * 4 + 2] = static_cast<std::uint8_t>(c.b * c.a / 255);
        pixels[i * 4 + 3] = c.a;
    }
    m_IsLineTexPremultiplied = true;
}

std::shared_ptr<PaintTextureData> TextureProcessTask::GetResult() {
    if (Stopped() || m_Failed || !m_Ran || !_lineLayer) return nullptr;
    auto data = std::make_shared<PaintTextureData>();
    data->picNameID = _PicNameID;
    data->width = _Width;
    data->height = _Height;
    // Holds only for a height of exactly twice the width: 1080x2160 counts, 1080x1920 does not.
    data->isWallpaper = 2 * _Width == _Height;
    data->gridData = _gridCoreData;
    data->lineLayer = _lineLayer;
    data->roomGroups = _roomGroups;
    data->rooms = _rooms;
    data->useOriginalLineTexColors = m_UseOriginalLineTexColors;
    if (m_UseOriginalLineTexColors) data->lineTextureColors = _LineColors;
    // Original colours without a usable colour image would paint nothing: the rooms' own colours serve instead.
    data->useOriginalPicColors = m_UseOriginalPicColors && _OriginalColorTex.has_value();
    if (m_UseOriginalPicColors) data->originalColorTex_loadImageReturnValue = _OriginalColorTex_loadImageReturnValue;
    data->useCustomLineColor = m_UseCustomLineColor;
    data->customLineColor = m_CustomLineColor;
    data->isLineTexPremultiplied = m_IsLineTexPremultiplied;
    data->colorDiff = _ColorDiff;
    data->lineFactorDiff = _LineFactorDiff;
    data->useLineCutout = m_UseLineCutout;
    data->lineCutoutThreshold = m_LineCutoutThreshold;
    data->scaleNumWhenOver100 = m_ScaleNumWhenOver100;
    data->hasDividedArea = m_HasDividedArea;
    data->isExtrudeRoomOutline = m_ExtrudeRoomOutline;
    // Moved, not shared: from here on the result owns the textures and Dispose no longer frees
    // them. A second call would return data without textures.
    data->lineTexture = std::move(_LineTex);
    data->originalColorTexture = std::move(_OriginalColorTexture);
    // Comes last, when the fields above are filled in.
    data->ProcessData();
    return data;
}

// Does not wait for the worker: Run notices the flag at its next check and returns, and the task
// completes afterwards.
void TextureProcessTask::ForceStop() {
    // The finder watches this flag for this task's run alone: another picture's run goes on whole.
    m_IsForceStop = true;
    Task::ForceStop();
}

void TextureProcessTask::Dispose() {
    // Makes a second call do nothing. UploadThenFinish tests the same state and does not complete
    // a task disposed during its upload.
    if (IsDisposed()) return;
    Task::Dispose();
    // The uploads view the pixel buffers and fill the textures freed below, so they have to go
    // first.
    DropUploads();
    _LineTex.reset();
    _OriginalColorTexture.reset();
    std::vector<std::uint8_t>().swap(_Line8BitRawDatas);
    std::vector<Color32>().swap(_LineColors);
    // Gives up this task's share only; a result taken earlier holds its own reference to the grid
    // data and the line layer.
    _gridCoreData.reset();
    _gridFlag.reset();
    _lineLayer.reset();
    _roomGroups.clear();
    _rooms.clear();
    _SrcImageData.reset();
    _SrcLineTex.reset();
    _OriginalColorTex.reset();
}

} // namespace pv
