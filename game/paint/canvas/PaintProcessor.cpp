/*
 * Turns room paints into pixel writes on CPU-side textures and sends the changed parts to the GPU.
 * Create queues the first fill on a worker, whose finish callback starts a coroutine that uploads
 * the result in slices. After that, room and mask writes only change memory and mark rectangles,
 * and Tick uploads them. Three members steer this: m_Filling blocks writes while the worker owns
 * the pixels, m_Uploading holds Tick back during the sliced upload, and the ticket from m_Pictures
 * tells late callbacks that their picture is gone.
 */
#include "game/paint/canvas/PaintProcessor.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/TextureUpload.h"
#include "framework/runtime/core/CoroutineController.h"
#include "game/paint/canvas/PaintStartFill.h"
#include "game/paint/processing/PaintTaskManager.h"

namespace pv {
namespace {

// The largest value that a 4-bit mask channel holds.
constexpr std::uint8_t kHighlight = 15;

// Room bounds include both end pixels, hence the + 1: left 3 and right 5 give a width of 3.
engine::IntRect Rect(const RoomBounds& bounds) {
    return {bounds.left, bounds.down, bounds.right - bounds.left + 1, bounds.up - bounds.down + 1};
}

// The clamp keeps the cast within a byte; the cast truncates, so 0.5 becomes 127, not 128.
Color32 ToColor32(glm::vec4 color) {
    const auto byte = [](float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

} // namespace

PaintProcessor::~PaintProcessor() {
    Reset(true);
}

void PaintProcessor::Create(std::shared_ptr<const PaintTextureData> data, std::function<void()> onFinish) {
    ENGINE_ASSERT(!m_PaintTex && !m_Paint8BitTex && !m_SpecialMaskTex, "the previous picture must have been reset");
    ENGINE_ASSERT_MAIN_THREAD();
    m_PaintTextureData = std::move(data);
    if (!m_PaintTextureData) {
        if (onFinish) onFinish();
        return;
    }
    const auto& picture = *m_PaintTextureData;
    m_Use8BitPaintTex = picture.useOriginalPicColors;
    if (m_Use8BitPaintTex)
        m_Paint8BitTex = std::make_shared<PaintTexture_Alpha8_Unsafe>(picture.width, picture.height, "paintTex(8bit)");
    else
        m_PaintTex = std::make_shared<PaintTexture_Color32_Unsafe>(picture.width, picture.height, "paintTex");
    m_SpecialMaskTex = std::make_shared<PaintTexture_Color16_Unsafe>(picture.width, picture.height, "specialMaskTex");
    m_IsHighlight = false;
    m_HighlightGroupID = -1;
    // Set before the task is queued, so that no room write can meet the worker in the same pixels.
    m_Filling = true;
    const engine::RequestToken::Ticket fill = m_Pictures.Renew();

    // The fill holds what it writes: a reset meanwhile drops the processor's references, not the pixel memory.
    auto run = [data = m_PaintTextureData, paint = m_PaintTex, paint8Bit = m_Paint8BitTex, mask = m_SpecialMaskTex] {
        // A texture that could not be created skips the fill, yet the finish step still runs and
        // the caller still gets its callback.
        if (mask->GetTexture()) FillInitial(*data, paint.get(), paint8Bit.get(), *mask);
    };
    auto finish = [this, fill, onFinish = std::move(onFinish)]() mutable {
        // Must come before any member is touched: with an expired ticket, the processor itself may
        // already be destroyed.
        if (!fill) return;
        m_Filling = false;
        // Takes over from m_Filling without a gap, so IsFilling stays true until the last slice is
        // up.
        m_Uploading = true;
        // The worker wrote through raw pointers, which marks nothing, so both textures are marked
        // whole here.
        if (auto* paint = GetPaintTexture()) paint->MarkDirty();
        if (m_SpecialMaskTex) m_SpecialMaskTex->SetDirty();
        CoroutineController::DoCoroutine(UploadFilled(this, fill, std::move(onFinish)));
    };
    PaintTaskManager::GetOrCreate().AddTask(std::move(run), std::move(finish));
}

// Static, with the ticket as its own parameter, because the coroutine can outlive the processor:
// self may be used only after the ticket has been tested since the last suspension.
engine::Routine PaintProcessor::UploadFilled(PaintProcessor* self, engine::RequestToken::Ticket fill,
                                             std::function<void()> onFinish) {
    // Spread over frames (the first slice in this one), so that no frame stalls on the whole picture.
    while (fill) {
        // One budget serves both textures each frame: the paint texture goes first and the mask
        // gets what is left.
        std::size_t budget = engine::UploadBytesPerFrame();
        bool pending = false;
        for (engine::Texture* texture : {self->GetPaintTexture(), self->GetSpecialMaskTexture()}) {
            if (!texture || !texture->IsDirty()) continue;
            if (budget == 0) {
                pending = true;
                break;
            }
            // Row size and height are read before ApplyPart, which shrinks the dirty rectangle.
            // For example, 1000 RGBA pixels make rows of 4000 bytes; if the height falls from 600
            // to 500, 400000 bytes were spent.
            const std::size_t rowBytes =
                static_cast<std::size_t>(texture->DirtyRect().width) * engine::BytesPerPixel(texture->Format());
            const int rowsBefore = texture->DirtyRect().height;
            pending |= texture->ApplyPart(budget);
            const std::size_t sent = rowBytes * static_cast<std::size_t>(rowsBefore - texture->DirtyRect().height);
            // The budget is unsigned, so subtracting more than is left would wrap around to a huge
            // value.
            budget -= std::min(budget, sent);
        }
        // What follows the fill (the picture's material, its numbers) gets a frame of its own.
        co_await engine::NextFrame();
        if (!pending) break;
    }
    // A reset may have come during the last wait, so the ticket is tested again before self is
    // used.
    if (!fill) co_return;
    // Cleared before the callback, which thus already sees a picture that is no longer filling.
    self->m_Uploading = false;
    if (onFinish) onFinish();
}

// Runs on the worker and therefore works on its arguments alone, never on members. Create makes
// just one of the two paint textures, so one of the pointers is null.
void PaintProcessor::FillInitial(const PaintTextureData& data, PaintTexture_Color32_Unsafe* paint,
                                 PaintTexture_Alpha8_Unsafe* paint8Bit, PaintTexture_Color16_Unsafe& mask) {
    const auto length = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    // The mask has two bytes per pixel, four bits for each channel.
    std::fill_n(mask.GetPixelsReference(), length * 2, std::uint8_t{0});
    if (paint8Bit && paint8Bit->GetTexture()) return FillStartPaintAlpha(data, paint8Bit->GetPixelsReference());
    if (!paint || !paint->GetTexture()) return;
    // Lines take the picture's own line colour when it has one.
    const Color32 lineColor = data.useCustomLineColor ? ToColor32(data.customLineColor) : Color32{};
    FillStartPaintColors(data, paint->GetPixelsReference(), lineColor);
}

bool PaintProcessor::Tick() {
    ENGINE_ASSERT_MAIN_THREAD();
    // Nothing goes up half filled; the first upload goes up in slices of its own.
    if (m_Filling || m_Uploading) return false;
    bool applied = false;
    // The |= does not short-circuit, so an upload of one texture does not keep the next from its
    // turn.
    if (m_PaintTex) applied |= m_PaintTex->ApplyIfNeed();
    if (m_SpecialMaskTex) applied |= m_SpecialMaskTex->ApplyIfNeed();
    if (m_Paint8BitTex) applied |= m_Paint8BitTex->ApplyIfNeed();
    return applied;
}

std::shared_ptr<Room> PaintProcessor::FindPaintTargetRoom(int gx, int gy) const {
    if (!m_PaintTextureData || !m_PaintTextureData->gridData) return nullptr;
    const auto& grid = *m_PaintTextureData->gridData;
    if (gx < 0 || gy < 0 || gx >= grid.width || gy >= grid.height) return nullptr;
    const auto index = static_cast<std::size_t>(grid.GetGridIndex(gx, gy));
    // The id list may be shorter than width times height, so the index is checked against its real
    // size too.
    if (index >= grid.roomIDs.size()) return nullptr;
    auto room = m_PaintTextureData->GetRoom(grid.roomIDs[index]);
    // Only the rooms of the colour groups can be painted; sub-colour rooms are not listed at all.
    return room && room->groupID >= 0 ? room : nullptr;
}

// Needs the texture of the current mode to exist, which callers check first. The room's own alpha
// replaces the transparent start value, and that is what makes it visible.
void PaintProcessor::PaintColor(const Room& room) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_Use8BitPaintTex) {
        std::uint8_t* alpha = m_Paint8BitTex->GetPixelsReference();
        room.ForEachGrid(true, [&, a = room.color.a](int i) { alpha[i] = a; });
        m_Paint8BitTex->SetDirty(Rect(room.bounds));
    } else {
        Color32* pixels = m_PaintTex->GetPixelsReference();
        room.ForEachGrid(true, [&, color = room.color](int i) { pixels[i] = color; });
        m_PaintTex->SetDirty(Rect(room.bounds));
    }
}

void PaintProcessor::PaintRoom(const Room& room) {
    if (m_Filling || !GetPaintTexture()) return;
    PaintColor(room);
    if (m_Use8BitPaintTex) return;
    // Sub-rooms come after their room, so their colours win on pixels that both cover.
    for (const auto& sub : room.subRooms)
        PaintColor(*sub);
}

void PaintProcessor::WriteMask(const Room& room, ColorChannel channel, std::uint8_t value) {
    const int at = static_cast<int>(channel);
    // A value outside the four channels writes no pixels. Within them only one nibble per pixel
    // changes, so marks in the other channels survive.
    if (at >= 0 && at <= 3) {
        std::uint8_t* bytes = m_SpecialMaskTex->GetPixelsReference();
        room.ForEachGrid(true, [&](int i) { PaintTexture_Color16_Unsafe::WriteNibble(bytes, i, at, value); });
    }
    m_SpecialMaskTex->SetDirty(Rect(room.bounds));
}

void PaintProcessor::PaintRoomAndPaintMaskWithChannel(const Room& room, std::uint8_t maskValue, ColorChannel channel) {
    if (m_Filling || !GetPaintTexture() || !GetSpecialMaskTexture()) return;
    PaintColor(room);
    WriteMask(room, channel, maskValue);
}

void PaintProcessor::ClearRoomMaskWithChannel(const Room& room, ColorChannel channel) {
    if (m_Filling || !GetSpecialMaskTexture()) return;
    WriteMask(room, channel, 0);
}

void PaintProcessor::ShowHighlightRoomGroup(int groupID, glm::vec4 color) {
    _ShowHighlightRoomGroup(groupID, ToColor32(color));
}

void PaintProcessor::_ShowHighlightRoomGroup(int groupID, Color32) {
    if (m_Filling || !GetSpecialMaskTexture() || !m_PaintTextureData) return;
    if (m_IsHighlight) {
        // The group is already marked, so nothing is written or uploaded again.
        if (groupID == m_HighlightGroupID) return;
        // Has to run while m_HighlightGroupID still names the old group: going from group 3 to 5
        // clears 3's red before 5 is marked.
        HideHighlightRoomGroup();
    }
    const auto& groups = m_PaintTextureData->roomGroups;
    const auto group = std::ranges::find_if(groups, [&](const auto& g) { return g->groupID == groupID; });
    if (group != groups.end())
        for (const auto& room : (*group)->rooms)
            WriteMask(*room, ColorChannel::R, kHighlight);
    // Also set when no group has that id: nothing is marked then, and hiding it later finds
    // nothing to clear.
    m_IsHighlight = true;
    m_HighlightGroupID = groupID;
}

void PaintProcessor::HideHighlightRoomGroup() {
    // Dropped before the checks, so the highlight ends even when there is no mask to clear.
    m_IsHighlight = false;
    if (m_Filling || !GetSpecialMaskTexture() || !m_PaintTextureData) return;
    // Only the highlighted group's pixels carry red, so clearing them clears the channel.
    const auto& groups = m_PaintTextureData->roomGroups;
    const auto group = std::ranges::find_if(groups, [&](const auto& g) { return g->groupID == m_HighlightGroupID; });
    if (group != groups.end())
        for (const auto& room : (*group)->rooms)
            WriteMask(*room, ColorChannel::R, 0);
}

void PaintProcessor::Reset(bool removePaintTextureData) {
    ENGINE_ASSERT_MAIN_THREAD();
    for (PaintTexture* texture :
         {static_cast<PaintTexture*>(m_PaintTex.get()), static_cast<PaintTexture*>(m_SpecialMaskTex.get()),
          static_cast<PaintTexture*>(m_Paint8BitTex.get())})
        // A running fill still writes them: it frees them when it ends.
        if (texture && !m_Filling) texture->Dispose();
    m_PaintTex.reset();
    m_SpecialMaskTex.reset();
    m_Paint8BitTex.reset();
    // Cleared only after the loop above, which reads it to decide whether the textures may be
    // disposed of.
    m_Filling = false;
    m_Uploading = false;
    m_IsHighlight = false;
    // Expires the ticket, which stops a pending finish step or a sliced upload before it touches
    // this object.
    m_Pictures.Drop();
    if (removePaintTextureData) m_PaintTextureData.reset();
}

// Null before Create, after Reset, and when the texture could not be created; the write methods
// rely on this as their check.
engine::Texture* PaintProcessor::GetPaintTexture() const {
    if (m_Use8BitPaintTex) return m_Paint8BitTex ? m_Paint8BitTex->GetTexture() : nullptr;
    return m_PaintTex ? m_PaintTex->GetTexture() : nullptr;
}

} // namespace pv
