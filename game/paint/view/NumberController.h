#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/motion/MeshSource.h"
#include "engine/render/Vertex.h"
#include "framework/runtime/core/CEventManager.h"
#include "framework/runtime/core/Singleton.h"
#include "game/paint/view/IPaintViewHost.h"
#include "game/paint/view/RoomNumberRule.h"

namespace engine {
class Camera;
} // namespace engine

namespace pv {

class NumberHintEffect;

/// One room of a colour group, as the numbers need it.
struct AreaData {
    int roomID = 0;
    glm::vec4 mainColor{0};
    int gridCount = 0;
    /// World position of the room's number pixel.
    glm::vec3 numPos{0};
    /// The room's number radius in pixels.
    float numSize = 0;
    bool isAlreadyFill = false;
};

struct AreaGroupData {
    int groupID = 0;
    std::vector<AreaData> areas;
};

/// One number label: where it is, how large, and from which zoom it shows. A label's threshold is a zoom progress
/// (0 at the smallest zoom, 1 at the largest) below which the label is hidden.
class NumberItem {
public:
    int roomID = -1;
    int groupID = -1;
    int roomGridCount = -1;

    /// isInit sets the label's own threshold; isReset goes back to any threshold; otherwise a label only ever
    /// shows more (a threshold below its own).
    void SetFadeFactor(float factor, bool isInit, bool isReset = false);
    void ResetToInitFadeFactor() { SetFadeFactor(m_InitFadeFactor, false, true); }
    float GetInitFadeFactor() const { return m_InitFadeFactor; }
    float GetCurrentFadeFactor() const { return m_CurrentFadeFactor; }
    void SetSizeFactor(float factor, float size) {
        m_SizeFactor = factor;
        m_Size = size;
    }
    float GetSize() const { return m_Size; }
    float GetSizeFactor() const { return m_SizeFactor; }
    /// The label's centre in the paint controller's local coordinates.
    glm::vec3 localPosition{0};

private:
    friend class NumberController;
    float m_InitFadeFactor = 0;
    float m_CurrentFadeFactor = 0;
    float m_SizeFactor = 0;
    float m_Size = 0;
    int m_PlaceIndex = 0;
    /// Its glyph quads, in the controller's local coordinates, the threshold in every vertex's extra.w.
    std::vector<engine::Vertex> m_Vertices;
    bool* m_MeshDirty = nullptr;
};

/// The colour-group number in every unpainted room. Labels are laid out once per picture, in the paint controller's
/// local coordinates; the label shader ("Paint/NumberLabel") moves them with the canvas through one global matrix,
/// "_AreaNumberMoveMatrix", refreshed before the main camera draws when it changed, and hides each label below its
/// zoom threshold, read from "_PaintScaleParams". The labels draw as one mesh of distance-field glyphs, so they stay
/// sharp at every zoom and cost one draw call. A label goes when its room is painted. Scene singleton of the paint
/// scene; main thread.
class NumberController : public ComponentSingleton<NumberController>, public engine::MeshSource {
public:
    ENGINE_NESTED_ENUM(NumItemType, std::int32_t, PlainText = 0, RichText = 1);

    /// Local scale of a label (RoomNumberRule): 2 at a radius of 120 pixels and more, capped; groups of 100 and more
    /// may be smaller.
    static float LabelScale(float numSize, int groupID, float scaleNumWhenOver100);
    /// The shown-from threshold of a label whose size lies at `u` (0 smallest .. 1 largest) among the picture's.
    static float FadeThreshold(float u);
    static constexpr float kMaxLabelScale = RoomNumberRule::kMaxLabelScale;

    /// Places the labels of a picture (while the canvas holds its initial transform), all in this call.
    void RefreshData(const std::vector<AreaGroupData>& areaGroupList, const PaintTextureData& paintTextureData);
    /// The same over several frames: this call takes the rooms and the canvas's transform, each `ContinueRefresh`
    /// places at most `kLabelsPerStep` labels (and makes their numbers' glyphs), and the last one sorts them and
    /// gives their thresholds. Until then no label is drawn or found. A new refresh or `HideAllNumbers` drops what
    /// is still to place.
    void BeginRefresh(std::vector<AreaGroupData> areaGroupList, const PaintTextureData& paintTextureData);
    /// True once every label is placed (at once when no refresh is under way).
    bool ContinueRefresh();
    bool IsRefreshing() const { return m_Refresh != nullptr; }
    /// Labels placed a step: a picture of thousands of rooms takes a few frames, so that no frame of its opening
    /// grows long, and one of up to this many rooms opens in the frame it would have.
    static constexpr int kLabelsPerStep = 1200;
    /// Digits whose glyphs a step may make: a distance-field glyph takes milliseconds to make the first time.
    static constexpr int kNewDigitsPerStep = 3;
    /// Makes the glyph of one digit that no label has needed yet, for the frames before the labels are placed;
    /// false once every digit has its glyph (or labels draw no text).
    bool PrepareGlyphs();
    void Show();
    void Hide();
    void HideAllNumbers();
    void PlayHintEffect(int roomID);
    /// The label of a room, or null.
    const NumberItem* FindItem(int roomID) const;
    /// Glyph quads handed to the drawer in the last frame.
    int LastDrawnQuads() const { return m_LastDrawnQuads; }

    /// After a refresh: sorted by scale, smallest first.
    const std::vector<std::unique_ptr<NumberItem>>& Items() const { return m_ItemList; }
    bool IsShown() const { return m_Shown; }

    void BuildMesh(engine::Mesh& mesh) const override;
    void Describe(engine::Fields& fields) override;

    /// None: the scene's paint controller.
    IPaintViewHost* host = nullptr;
    engine::Handle<NumberHintEffect> m_HintEffect;
    NumItemType m_NumItemType = NumItemType::PlainText;
    /// The glyph height of a label at scale 1, in picture pixels.
    float labelPixelSize = 64;
    glm::vec4 labelColor{0.17f, 0.14f, 0.31f, 0.78f};
    /// Sorting order among the canvas's drawings: above the picture.
    int sortingOrder = 10;

protected:
    void OnInit() override;
    bool ShouldAutoMarkPersistent() const override { return false; }
    void OnDestroy() override;

private:
    IPaintViewHost& Host() const;
    void OnPaintRoom(const std::any& payload);
    void OnHighlightRoomGroupChanged(const std::any& payload);
    /// `pictureWidth` in pixels decides how big a room must be to show its number at every zoom.
    void CalcFadeThresholds(int pictureWidth);
    void RebuildMesh() const;
    void ReleaseItem(std::unique_ptr<NumberItem> item);
    std::unique_ptr<NumberItem> TakeItem();
    const std::vector<engine::Vertex>& GlyphQuads(int groupID, float& atlasPage);
    bool ShowsText() const;
    /// The digits of `number` whose glyphs are not made yet, as bits.
    std::uint16_t NewDigits(int number) const;
    void FinishRefresh();
    /// The labels of `groupID` show at every zoom, the others from their own threshold (-1: none chosen).
    void ShowGroupAtEveryZoom(int groupID);

    // A refresh under way: the rooms still to place and what placing them needs.
    struct Refresh {
        std::vector<AreaGroupData> groups;
        std::size_t group = 0, area = 0;
        glm::mat4 toLocal{1};
        int pictureWidth = 0;
        bool showsText = false;
        float atlasPage = 0;
        /// A colour group chosen meanwhile, or -1.
        int highlightedGroup = -1;
    };
    std::unique_ptr<Refresh> m_Refresh;

    std::vector<std::unique_ptr<NumberItem>> m_ItemList;
    std::vector<std::unique_ptr<NumberItem>> m_Pool;
    float m_MaxSize = 0;
    float m_MinSize = 0;
    float m_ScaleNumWhenOver100 = 1;
    glm::mat4 m_LastMoveMatrix{1};
    bool m_Shown = true;
    EventHandler m_OnPaintRoom;
    EventHandler m_OnHighlightChanged;
    engine::Handle<engine::Camera> m_HookedCamera;

    // Glyph quads of each number at label scale 1, centred on the origin.
    struct Glyphs {
        int groupID = 0;
        std::vector<engine::Vertex> vertices;
    };
    std::vector<Glyphs> m_GlyphCache;
    float m_GlyphUnitsPerPixel = 0;
    // Digits whose glyphs have been made, as bits: the atlas keeps them for the run, at one size whatever the label's.
    std::uint16_t m_MadeDigits = 0;
    mutable bool m_MeshDirty = true;
    // The labels in cells of a grid over the picture, so that a frame hands the drawer only the cells in view. A
    // cell holds its labels' quads by threshold, highest first: those the zoom shows are the cell's tail.
    struct Cell {
        std::vector<engine::Vertex> vertices;
        /// Per label, highest first, with where its quads begin.
        std::vector<float> thresholds;
        std::vector<std::uint32_t> firstVertex;
    };
    static constexpr int kCells = 16;
    static std::size_t CellIndex(int cx, int cy) {
        return static_cast<std::size_t>(cy) * kCells + static_cast<std::size_t>(cx);
    }
    mutable std::vector<Cell> m_Cells;
    glm::vec2 m_CellOrigin{0};
    glm::vec2 m_CellSize{1};
    /// Half the largest label, so that a label across a cell's edge is not dropped.
    float m_LabelReach = 0;
    mutable std::vector<std::uint32_t> m_QuadIndices;
    mutable int m_LastDrawnQuads = 0;
    std::unique_ptr<engine::Material> m_Material;
};

} // namespace pv
