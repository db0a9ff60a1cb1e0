/*
 * Lays out one number label for each unfilled room of a picture and hands the labels in view to
 * the drawer as quads of one mesh. A refresh first fixes the scale and transform, then places
 * labels in steps, and last sorts them, sets the grid and gives each label its zoom threshold.
 * Until that last step the labels are neither drawn nor found. Afterwards painting a room removes
 * its label and highlighting a group lowers thresholds; both only set a dirty flag, and the next
 * BuildMesh regroups the quads by cell. Canvas movement needs no regrouping, because it reaches
 * the shader as a matrix.
 */
#include "game/paint/view/NumberController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/effects/NumberHintEffect.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/view/PaintControllerViewHost.h"
#include "game/paint/view/RoomNumberRule.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, NumberController);

namespace {

constexpr int kPrefilledLabels = 10;
// A label's size factor is its room's radius over this.
constexpr float kFullLabelRadius = 120.0f;

// A label's glyphs: bold distance fields `pixelSize` picture pixels high. Their atlas glyphs are of one size whatever
// the label's.
engine::TextStyle LabelStyle(float pixelSize, glm::vec4 color, float unitsPerPixel) {
    engine::TextStyle style;
    // Size is in canvas units and pixelsPerUnit is its inverse scale, so their product stays
    // pixelSize. With 64 pixels at 0.01 units each, the size is 0.64 and pixelsPerUnit is 100. The
    // floor of 1e-6 keeps a zero scale from dividing by zero.
    style.size = pixelSize * unitsPerPixel;
    style.pixelsPerUnit = 1 / std::max(unitsPerPixel, 1e-6f);
    style.color = color;
    style.bold = true;
    style.richText = false;
    style.distanceField = true;
    style.wrap = false;
    return style;
}

} // namespace

// ---- NumberItem --------------------------------------------------------------------------------------------------

void NumberItem::SetFadeFactor(float factor, bool isInit, bool isReset) {
    // There are three ways in. Init always applies, even for an equal factor, because a label
    // taken from the pool still has its former room's threshold while its new vertices have not
    // been stamped yet. Reset applies any changed factor. The plain call applies only a factor
    // below the label's own: with an own threshold of 0.4, a call with 0 is taken and one with 0.6
    // is ignored.
    bool apply = false;
    if (isInit) {
        m_InitFadeFactor = factor;
        apply = true;
    } else if (isReset) {
        apply = factor != m_CurrentFadeFactor;
    } else {
        apply = factor != m_CurrentFadeFactor && factor < m_InitFadeFactor;
    }
    if (!apply) return;
    m_CurrentFadeFactor = factor;
    // The threshold is held twice, in the item for sorting and in each vertex for the shader, so
    // both must change together.
    for (engine::Vertex& vertex : m_Vertices)
        vertex.extra.w = factor;
    // Points at the controller's flag, and is null until the item is first placed. The cells sort
    // labels by threshold, so a new threshold also means a new order.
    if (m_MeshDirty) *m_MeshDirty = true;
}

// ---- NumberController --------------------------------------------------------------------------------------------

float NumberController::LabelScale(float numSize, int groupID, float scaleNumWhenOver100) {
    return RoomNumberRule::LabelScale(numSize, groupID, scaleNumWhenOver100);
}

float NumberController::FadeThreshold(float u) {
    return RoomNumberRule::FadeThreshold(u);
}

void NumberController::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("m_HintEffect", m_HintEffect)("m_NumItemType", m_NumItemType)("labelPixelSize", labelPixelSize);
    fields("labelColor", labelColor)("sortingOrder", sortingOrder);
}

void NumberController::OnInit() {
    for (int i = 0; i < kPrefilledLabels; ++i)
        m_Pool.push_back(std::make_unique<NumberItem>());
    engine::Material::EnableGlobalKeyword("AREA_NUMBER_FADE");
    engine::Material::EnableGlobalKeyword("AREA_NUMBER_MOVE_MATRIX_ENABLE");
    // The stored matrix and the shader's start out equal. BuildMesh sends the matrix only when it
    // differs from the stored one, so the two must be set together.
    m_LastMoveMatrix = glm::mat4(1);
    engine::Material::SetGlobalMatrix("_AreaNumberMoveMatrix", m_LastMoveMatrix);
    // Without a renderer the material stays null, and labels are still placed, sorted and found as
    // plain data.
    if (engine::Renderer::Exists()) m_Material = engine::Material::Create("Paint/NumberLabel", "roomNumbers");
    material = m_Material.get();
    sort.order = sortingOrder;
    // The handlers are kept as members because OnDestroy passes the same ones to RemoveEvent.
    m_OnPaintRoom = EventHandler(this, &NumberController::OnPaintRoom);
    m_OnHighlightChanged = EventHandler(this, &NumberController::OnHighlightRoomGroupChanged);
    GameEventManager::RegistEvent(GameEventType::Paint_PaintRoom_, m_OnPaintRoom);
    GameEventManager::RegistEvent(GameEventType::Paint_HighlightRoomGroupChanged_, m_OnHighlightChanged);
}

void NumberController::OnDestroy() {
    // The keywords are global, so an instance that is not the current singleton must leave them on
    // for the one that is.
    if (InstanceNotAutoCreate() == this) {
        engine::Material::DisableGlobalKeyword("AREA_NUMBER_FADE");
        engine::Material::DisableGlobalKeyword("AREA_NUMBER_MOVE_MATRIX_ENABLE");
        GameEventManager::RemoveEvent(GameEventType::Paint_PaintRoom_, m_OnPaintRoom);
        GameEventManager::RemoveEvent(GameEventType::Paint_HighlightRoomGroupChanged_, m_OnHighlightChanged);
    }
    ComponentSingleton<NumberController>::OnDestroy();
}

IPaintViewHost& NumberController::Host() const {
    return PaintControllerViewHost::Or(host);
}

// A reused item still has its former sizes, thresholds and group, so the caller must set them all
// again. ContinueRefresh sets the size and position, and CalcFadeThresholds sets the thresholds.
std::unique_ptr<NumberItem> NumberController::TakeItem() {
    if (m_Pool.empty()) return std::make_unique<NumberItem>();
    auto item = std::move(m_Pool.back());
    m_Pool.pop_back();
    return item;
}

void NumberController::ReleaseItem(std::unique_ptr<NumberItem> item) {
    item->roomID = -1;
    // Clearing keeps the vector's capacity, so a reused item can often take its new quads without
    // allocating.
    item->m_Vertices.clear();
    m_Pool.push_back(std::move(item));
    m_MeshDirty = true;
}

bool NumberController::ShowsText() const {
    // Glyphs need the renderer; without one the labels are kept as data.
    return m_NumItemType == NumItemType::PlainText && engine::Renderer::Exists();
}

std::uint16_t NumberController::NewDigits(int number) const {
    std::uint16_t digits = 0;
    // The exit test sits after the digit is recorded, so that 0 still yields the digit 0. For 121
    // the digits 1, 2 and 1 set bits 1 and 2, giving 6; if 1 is already made, only bit 2 is
    // returned.
    for (int rest = std::abs(number);; rest /= 10) {
        digits |= static_cast<std::uint16_t>(1u << (rest % 10));
        if (rest < 10) break;
    }
    return static_cast<std::uint16_t>(digits & ~m_MadeDigits);
}

bool NumberController::PrepareGlyphs() {
    // 0x3FF is the ten bits of digits 0 to 9. Returning here when all are set guarantees that the
    // search below stops at a digit under 10.
    if (!ShowsText() || m_MadeDigits == 0x3FF) return false;
    int digit = 0;
    while (m_MadeDigits & (1u << digit))
        ++digit;
    // The text itself is dropped; the call is made for the glyph it leaves in the atlas. With
    // digits 0 to 2 made, the search stops at 3, and the bits go from 0b0111 to 0b1111.
    engine::Text::Build(std::to_string(digit), LabelStyle(labelPixelSize, labelColor, 1));
    m_MadeDigits |= static_cast<std::uint16_t>(1u << digit);
    return true;
}

// Returns the quads for a number at scale 1, building them on first use. The reference points into
// m_GlyphCache, and a later call that adds a number may move the cache's entries, so use the
// result before calling again.
const std::vector<engine::Vertex>& NumberController::GlyphQuads(int groupID, float& atlasPage) {
    for (const Glyphs& glyphs : m_GlyphCache)
        if (glyphs.groupID == groupID) return glyphs.vertices;
    const engine::TextStyle style = LabelStyle(labelPixelSize, labelColor, m_GlyphUnitsPerPixel);
    engine::TextMesh text = engine::Text::Build(std::to_string(groupID), style);
    m_MadeDigits |= NewDigits(groupID);
    Glyphs glyphs{groupID, {}};
    // Only the glyph quads: an outline would draw over the neighbouring room's colour.
    glyphs.vertices.assign(text.vertices.begin() + static_cast<std::ptrdiff_t>(text.firstGlyphQuad) * 4,
                           text.vertices.end());
    if (!glyphs.vertices.empty()) {
        // Centring on the bounds of the quads puts the middle of the number on the label's
        // position, however many digits it has. Quads from x 2 to 10 have their centre at 6 and
        // end up from -4 to 4.
        glm::vec2 low(glyphs.vertices.front().position), high(low);
        for (const engine::Vertex& vertex : glyphs.vertices) {
            low = glm::min(low, glm::vec2(vertex.position));
            high = glm::max(high, glm::vec2(vertex.position));
        }
        const glm::vec2 centre = (low + high) * 0.5f;
        for (engine::Vertex& vertex : glyphs.vertices)
            vertex.position -= glm::vec3(centre, 0);
        if (!text.pages.empty()) atlasPage = static_cast<float>(text.pages.back());
    }
    m_GlyphCache.push_back(std::move(glyphs));
    return m_GlyphCache.back().vertices;
}

void NumberController::RefreshData(const std::vector<AreaGroupData>& areaGroupList,
                                   const PaintTextureData& paintTextureData) {
    // Runs the stepped refresh to its end, so both ways of refreshing place labels by the same
    // code. The loop ends because each step places or skips at least one area, or moves past a
    // finished group.
    BeginRefresh(areaGroupList, paintTextureData);
    while (!ContinueRefresh()) {}
}

void NumberController::BeginRefresh(std::vector<AreaGroupData> areaGroupList,
                                    const PaintTextureData& paintTextureData) {
    // This must come first: it drops a refresh still under way and returns the old labels to the
    // pool, from which the new ones are taken.
    HideAllNumbers();
    m_ScaleNumWhenOver100 = paintTextureData.scaleNumWhenOver100;
    const glm::vec2 rendererSize = Host().RendererSize();
    // A renderer 10 units wide showing a picture of 1000 pixels gives 0.01 units per pixel. A
    // width of zero or less counts as 1, which avoids a division by zero.
    const float unitsPerPixel = rendererSize.x / static_cast<float>(std::max(paintTextureData.width, 1));
    // Cached quads are looked up by number alone but were built for one scale, so they cannot
    // outlive a change of scale.
    if (unitsPerPixel != m_GlyphUnitsPerPixel) m_GlyphCache.clear();
    m_GlyphUnitsPerPixel = unitsPerPixel;
    m_Refresh = std::make_unique<Refresh>();
    m_Refresh->groups = std::move(areaGroupList);
    // The transform is taken once, so labels placed in later frames line up with the first ones
    // even if the canvas has moved in between.
    m_Refresh->toLocal = Host().PaintTransform().worldToLocalMatrix();
    m_Refresh->pictureWidth = paintTextureData.width;
    m_Refresh->showsText = ShowsText();
}

bool NumberController::ContinueRefresh() {
    if (!m_Refresh) return true;
    Refresh& refresh = *m_Refresh;
    int newDigits = 0;
    // The group and area indices live in the refresh, so a later call goes on where this one
    // stopped. Only placed labels count towards the limit; finished groups and filled areas pass
    // for free.
    for (int placed = 0; placed < kLabelsPerStep && refresh.group < refresh.groups.size();) {
        const AreaGroupData& group = refresh.groups[refresh.group];
        if (refresh.area >= group.areas.size()) {
            ++refresh.group;
            refresh.area = 0;
            continue;
        }
        const AreaData& area = group.areas[refresh.area];
        if (area.isAlreadyFill) {
            ++refresh.area;
            continue;
        }
        // A number whose digits would make this step's glyphs too many waits for the next step.
        if (refresh.showsText) {
            const int fresh = std::popcount(NewDigits(group.groupID));
            // The first new number of a step is let through however many digits it needs,
            // otherwise a number with more new digits than the limit would block the refresh for
            // good. With a limit of 3, a step that has made 2 digits stops before a number that
            // needs 2 more, but still takes one that needs 1. The area index has not moved yet, so
            // the next step starts with this number.
            if (fresh > 0 && newDigits > 0 && newDigits + fresh > kNewDigitsPerStep) break;
            newDigits += fresh;
        }
        ++refresh.area;
        ++placed;
        auto item = TakeItem();
        item->m_MeshDirty = &m_MeshDirty;
        item->roomID = area.roomID;
        item->groupID = group.groupID;
        item->roomGridCount = area.gridCount;
        item->m_PlaceIndex = static_cast<int>(m_ItemList.size());
        // Positions arrive in world space and are stored in the canvas's local space, where moving
        // the canvas does not change them. The depth is then flattened to 0.
        item->localPosition = glm::vec3(refresh.toLocal * glm::vec4(area.numPos, 1));
        item->localPosition.z = 0;
        const float s = LabelScale(area.numSize, group.groupID, m_ScaleNumWhenOver100);
        // A radius of 60 gives a size factor of 0.5. The scale s is what GetSize returns, and it
        // is what sorting and thresholds use.
        item->SetSizeFactor(area.numSize / kFullLabelRadius, s);
        item->m_Vertices.clear();
        if (refresh.showsText) {
            // Each vertex is copied, so the cached quads stay at scale 1 for the other rooms with
            // this number. A vertex at x -0.2 with scale 2 and a label centre at 3 lands at 2.6.
            for (engine::Vertex vertex : GlyphQuads(group.groupID, refresh.atlasPage)) {
                vertex.position = vertex.position * s + item->localPosition;
                item->m_Vertices.push_back(vertex);
            }
        }
        m_ItemList.push_back(std::move(item));
    }
    if (refresh.group < refresh.groups.size()) return false;
    FinishRefresh();
    return true;
}

void NumberController::FinishRefresh() {
    // Taking the refresh out of the member ends it for the rest of the class, while its settings
    // stay usable here.
    const std::unique_ptr<Refresh> refresh = std::move(m_Refresh);
    if (refresh->showsText) {
        texture = engine::TextureRef(engine::GlyphAtlas::Instance().Page(static_cast<int>(refresh->atlasPage)));
        engine::GlyphAtlas::Instance().Apply();
    }

    if (!m_ItemList.empty()) {
        glm::vec2 low(m_ItemList.front()->localPosition), high(low);
        m_LabelReach = 0;
        for (const auto& item : m_ItemList) {
            low = glm::min(low, glm::vec2(item->localPosition));
            high = glm::max(high, glm::vec2(item->localPosition));
            // The reach is the longest distance from a label's centre to one of its vertices.
            // BuildMesh widens the view by it, because a label is filed under the cell of its
            // centre alone.
            for (const engine::Vertex& vertex : item->m_Vertices)
                m_LabelReach = std::max(m_LabelReach, glm::length(glm::vec2(vertex.position - item->localPosition)));
        }
        m_CellOrigin = low;
        // The grid spans the label centres, so centres from x 0 to 8 give 16 cells of 0.5. The
        // minimum keeps the size above zero when there is one label or all share a row or column.
        m_CellSize = glm::max((high - low) / static_cast<float>(kCells), glm::vec2(1e-3f));
        // Equal scales keep their placing order, so that the order is strict and the same on every run.
        std::sort(m_ItemList.begin(), m_ItemList.end(), [](const auto& a, const auto& b) {
            return a->GetSize() != b->GetSize() ? a->GetSize() < b->GetSize() : a->m_PlaceIndex < b->m_PlaceIndex;
        });
        m_MinSize = m_ItemList.front()->GetSize();
        m_MaxSize = m_ItemList.back()->GetSize();
        CalcFadeThresholds(refresh->pictureWidth);
        // This must follow CalcFadeThresholds, which overwrites the current threshold of each
        // label and would undo the highlight.
        if (refresh->highlightedGroup >= 0) ShowGroupAtEveryZoom(refresh->highlightedGroup);
    }
    m_MeshDirty = true;
}

void NumberController::CalcFadeThresholds(int pictureWidth) {
    std::vector<RoomNumberRule::Label> labels;
    labels.reserve(m_ItemList.size());
    // Labels go in by ascending size, as FinishRefresh has just sorted them, and each threshold is
    // read back by the same index. The list must not change in between.
    for (const auto& item : m_ItemList)
        labels.push_back({item->GetSize(), item->roomGridCount});
    const bool bigNumberMode = PaintSetting::roomNumberShowType == RoomNumberShowType::AlwaysShowBigNumber;
    const std::vector<float> thresholds = RoomNumberRule::FadeThresholds(labels, pictureWidth, bigNumberMode);
    for (std::size_t i = 0; i < m_ItemList.size(); ++i)
        m_ItemList[i]->SetFadeFactor(thresholds[i], true);
}

void NumberController::Show() {
    // Show and Hide only flip a flag that BuildMesh reads. The labels and their cells are kept, so
    // showing them again needs no refresh.
    m_Shown = true;
}

void NumberController::Hide() {
    if (m_HintEffect && m_HintEffect->IsPlaying()) m_HintEffect->Stop();
    m_Shown = false;
}

void NumberController::HideAllNumbers() {
    m_Refresh.reset();
    // Each pointer is moved into the pool, which leaves empty entries behind; clearing the list
    // right after removes them before anything can read them.
    for (auto& item : m_ItemList)
        ReleaseItem(std::move(item));
    m_ItemList.clear();
    if (m_HintEffect && m_HintEffect->IsPlaying()) m_HintEffect->Stop();
    m_MeshDirty = true;
}

// The item stays owned by the controller. Once its room is painted or a new refresh begins it
// returns to the pool and may serve another room, so the pointer should not be kept.
const NumberItem* NumberController::FindItem(int roomID) const {
    if (m_Refresh) return nullptr;
    for (const auto& item : m_ItemList)
        if (item->roomID == roomID) return item.get();
    return nullptr;
}

void NumberController::PlayHintEffect(int roomID) {
    const NumberItem* item = FindItem(roomID);
    if (!item) return;
    const glm::mat4 toWorld = Host().PaintTransform().localToWorldMatrix();
    const glm::vec3 world = glm::vec3(toWorld * glm::vec4(item->localPosition, 1));
    // The guide target is asked first, with the world position; if it returns true, the
    // controller's own effect does not play.
    if (NumberHintEffect::guideTarget && NumberHintEffect::guideTarget(world)) return;
    if (!m_HintEffect) return;
    // The effect gets the local position and the label's height in local units. Scale 1.5 with 64
    // pixels at 0.01 units each gives 0.96.
    m_HintEffect->PlayAt(item->localPosition, item->GetSize() * labelPixelSize * m_GlyphUnitsPerPixel);
}

void NumberController::OnPaintRoom(const std::any& payload) {
    // The pointer form of any_cast yields null for a payload of another type, so such an event is
    // ignored rather than throwing.
    const auto* args = std::any_cast<GameEventArgs::Paint_PaintRoom>(&payload);
    if (!args || args->result != PaintResultType::Success) return;
    // A room painted while the labels are being placed gets none.
    if (m_Refresh)
        for (AreaGroupData& group : m_Refresh->groups)
            for (AreaData& area : group.areas)
                if (area.roomID == args->roomID) area.isAlreadyFill = true;
    // This also runs during a refresh, because the room may already have its label from an earlier
    // step. The remaining labels keep their order and thresholds.
    const auto found = std::find_if(m_ItemList.begin(), m_ItemList.end(),
                                    [&](const auto& item) { return item->roomID == args->roomID; });
    if (found == m_ItemList.end()) return;
    auto item = std::move(*found);
    m_ItemList.erase(found);
    ReleaseItem(std::move(item));
}

void NumberController::OnHighlightRoomGroupChanged(const std::any& payload) {
    const auto* args = std::any_cast<GameEventArgs::Paint_HighlightRoomGroupChanged>(&payload);
    if (!args) return;
    using ChangeType = GameEventArgs::Paint_HighlightRoomGroupChanged::ChangeType;
    // A change of any type but Show becomes -1, which matches no group and so sends all labels
    // back to their own thresholds.
    const int shown = args->type == ChangeType::Show ? args->groupID : -1;
    // While labels are being placed, the choice waits for their thresholds.
    if (m_Refresh) {
        m_Refresh->highlightedGroup = shown;
        return;
    }
    ShowGroupAtEveryZoom(shown);
}

void NumberController::ShowGroupAtEveryZoom(int groupID) {
    for (const auto& item : m_ItemList) {
        // Threshold 0 makes a label show from the smallest zoom. When the highlight moves from
        // group 5 to group 7, this one pass restores 5 and lowers 7.
        if (groupID >= 0 && item->groupID == groupID)
            item->SetFadeFactor(0, false, false);
        else
            item->ResetToInitFadeFactor();
    }
}

// Files the labels by cell and joins their quads into one run per cell. It runs only when a label
// or threshold has changed, so most of the drawing cost does not depend on the canvas moving.
void NumberController::RebuildMesh() const {
    m_Cells.assign(CellIndex(0, kCells), {});
    std::vector<std::vector<const NumberItem*>> members(m_Cells.size());
    for (const auto& item : m_ItemList) {
        const glm::vec2 at = (glm::vec2(item->localPosition) - m_CellOrigin) / m_CellSize;
        // A label on the far edge computes to cell 16, one past the last, and the clamp puts it in
        // cell 15.
        const int cx = std::clamp(static_cast<int>(at.x), 0, kCells - 1);
        const int cy = std::clamp(static_cast<int>(at.y), 0, kCells - 1);
        members[CellIndex(cx, cy)].push_back(item.get());
    }
    std::size_t quads = 0;
    for (std::size_t c = 0; c < m_Cells.size(); ++c) {
        auto& list = members[c];
        // Highest threshold first means that the labels visible at a given zoom form one unbroken
        // tail, which BuildMesh can copy in one piece. Equal thresholds fall back to the place
        // index.
        std::sort(list.begin(), list.end(), [](const NumberItem* a, const NumberItem* b) {
            if (a->GetCurrentFadeFactor() != b->GetCurrentFadeFactor())
                return a->GetCurrentFadeFactor() > b->GetCurrentFadeFactor();
            return a->m_PlaceIndex < b->m_PlaceIndex;
        });
        Cell& cell = m_Cells[c];
        for (const NumberItem* item : list) {
            cell.thresholds.push_back(item->GetCurrentFadeFactor());
            cell.firstVertex.push_back(static_cast<std::uint32_t>(cell.vertices.size()));
            cell.vertices.insert(cell.vertices.end(), item->m_Vertices.begin(), item->m_Vertices.end());
        }
        quads += cell.vertices.size() / 4;
    }
    m_QuadIndices.clear();
    m_QuadIndices.reserve(quads * 6);
    // Enough indices are made for all quads at once, two triangles each. The second quad gets 4,
    // 5, 6 and 4, 6, 7. The pattern depends only on the quad's number, so any selection of cells
    // can use the front part.
    for (std::uint32_t q = 0; q < quads; ++q) {
        const std::uint32_t first = q * 4;
        m_QuadIndices.insert(m_QuadIndices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    m_MeshDirty = false;
}

void NumberController::BuildMesh(engine::Mesh& mesh) const {
    m_LastDrawnQuads = 0;
    if (!m_Shown || m_ItemList.empty() || m_Refresh) return;
    // The canvas moves the labels: its matrix reaches the shader just before this camera draws them.
    const glm::mat4 move = Host().PaintTransform().localToWorldMatrix();
    auto* self = const_cast<NumberController*>(this);
    // The comparison is with the matrix last sent, so movement while the labels were hidden or
    // being placed is caught up at the next draw.
    if (move != m_LastMoveMatrix) {
        self->m_LastMoveMatrix = move;
        engine::Material::SetGlobalMatrix("_AreaNumberMoveMatrix", move);
    }
    if (m_MeshDirty) RebuildMesh();

    // Which labels the shader would show: those whose threshold the zoom has (nearly) reached, in cells in view.
    // Only whole labels are picked here; where they are drawn and how they fade stays the shader's.
    float zoom = 1;
    if (const auto* params =
            std::get_if<glm::vec4>(engine::Material::FindGlobal(engine::PropertyId("_PaintScaleParams"))))
        zoom = RoomNumberRule::ZoomProgress(*params);
    const float shownBelow = zoom + RoomNumberRule::kFadeBand;
    // Without a main camera these bounds cover everything, and all cells are used.
    glm::vec2 low(-1e30f), high(1e30f);
    if (const engine::Camera* camera = engine::Camera::main()) {
        const glm::mat4 toLocal = glm::inverse(move);
        const float halfHeight = camera->orthographicSize;
        const float halfWidth = halfHeight * camera->aspect();
        const glm::vec3 centre = camera->transform().position();
        low = glm::vec2(1e30f);
        high = glm::vec2(-1e30f);
        // All four corners are needed: if the canvas is rotated, any of them can be the outermost
        // one in local space.
        for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)}) {
            const glm::vec4 world{centre.x + corner.x * halfWidth, centre.y + corner.y * halfHeight, 0, 1};
            const glm::vec2 local = glm::vec2(toLocal * world);
            low = glm::min(low, local);
            high = glm::max(high, local);
        }
        low -= glm::vec2(m_LabelReach);
        high += glm::vec2(m_LabelReach);
    }
    const auto cellOf = [&](float value, float origin, float size) {
        // The clamp happens on the float, before the cast, because a bound such as 1e30 does not
        // fit in an int.
        const float cell = std::floor((value - origin) / size);
        return static_cast<int>(std::clamp(cell, 0.0f, static_cast<float>(kCells - 1)));
    };
    const int x0 = cellOf(low.x, m_CellOrigin.x, m_CellSize.x), x1 = cellOf(high.x, m_CellOrigin.x, m_CellSize.x);
    const int y0 = cellOf(low.y, m_CellOrigin.y, m_CellSize.y), y1 = cellOf(high.y, m_CellOrigin.y, m_CellSize.y);
    const auto base = mesh.vertices.size();
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const Cell& cell = m_Cells[CellIndex(cx, cy)];
            // Finds the first threshold below the limit in the descending list. With thresholds
            // 0.8, 0.5 and 0.2 and a limit of 0.6 it stops at 0.5, so the quads of the last two
            // labels are copied.
            const auto first = std::upper_bound(cell.thresholds.begin(), cell.thresholds.end(), shownBelow,
                                                [](float limit, float threshold) { return limit > threshold; });
            if (first == cell.thresholds.end()) continue;
            const std::uint32_t from = cell.firstVertex[static_cast<std::size_t>(first - cell.thresholds.begin())];
            mesh.vertices.insert(mesh.vertices.end(), cell.vertices.begin() + from, cell.vertices.end());
        }
    }
    const auto quads = (mesh.vertices.size() - base) / 4;
    m_LastDrawnQuads = static_cast<int>(quads);
    if (base == 0) {
        mesh.indices.insert(mesh.indices.end(), m_QuadIndices.begin(),
                            m_QuadIndices.begin() + static_cast<std::ptrdiff_t>(quads * 6));
    } else {
        // The mesh already holds vertices from elsewhere, so the indices are shifted past them.
        // With 8 vertices present, the first quad starts at 8.
        for (std::size_t i = 0; i < quads * 6; ++i)
            mesh.indices.push_back(static_cast<std::uint32_t>(base) + m_QuadIndices[i]);
    }
}

} // namespace pv
