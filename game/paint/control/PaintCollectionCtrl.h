#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/events/GameEventArgs.h"

namespace pv {

class PaintController;

/// Collectible items hidden in a picture: sets of rooms that, once all painted, raise `Paint_CollectionNewItem_`.
/// The finish of a picture waits while a collection is being shown. Nothing fills the item lists yet, so the check
/// stays off and nothing is ever collected. A component beside the paint controller; main thread.
class PaintCollectionCtrl : public engine::Component {
public:
    ENGINE_NESTED_ENUM(State, std::int32_t, None = 0, WaitForFinish = 1);
    ENGINE_NESTED_ENUM(ItemType, std::int32_t, Collection = 0, Key = 1);

    struct CollectionItemInfo {
        std::string itemName;
        ItemType itemType = ItemType::Collection;
        std::vector<int> roomIds;
        /// Grid pixel of the item's centre.
        int centerX = 0;
        int centerY = 0;
        /// The ids not painted yet.
        std::vector<int> remainRoomIds;

        void Preprocess() { remainRoomIds.insert(remainRoomIds.end(), roomIds.begin(), roomIds.end()); }
        /// True when the id was still to paint.
        bool AddRoom(int roomId);
        bool IsFinish() const { return remainRoomIds.empty(); }
    };
    struct KeyItemInfo {
        std::string itemName;
        ItemType itemType = ItemType::Key;
        std::vector<int> roomIds;
        int centerX = 0;
        int centerY = 0;
    };

    void Init();
    void InitData();
    void ResetData();
    void InitKeyItem(const class PaintTextureData&) {}
    bool IsCollectionHasGet(const std::string&) const { return false; }
    void OnRestoreRoom(int roomId) { _DoPaintRoomCheck(roomId, false); }
    void _DoPaintRoomCheck(int roomID, bool canMarkDirty);
    void MarkUIFinish() { m_UIFinishFlag = true; }
    /// Nothing collected waits to be shown.
    bool IsAllFinish() const { return !m_IsCollectionDirty && m_State != State::WaitForFinish; }

    State state() const { return m_State; }
    const std::vector<CollectionItemInfo>& FinishedItems() const { return m_Finished_ItemCollectionList; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnPaintRoom(const std::any& args);
    void CheckCollection();

    engine::Handle<PaintController> m_PaintController;
    std::vector<CollectionItemInfo> m_ItemCollectionList;
    std::vector<KeyItemInfo> m_ItemKeyList;
    std::vector<CollectionItemInfo> m_Finished_ItemCollectionList;
    bool m_ShouldCheckCollection = false;
    bool m_IsCollectionDirty = false;
    PicDataType m_PicType = PicDataType::Gallery;
    std::string m_PicNameID;
    State m_State = State::None;
    bool m_UIFinishFlag = true;
};

} // namespace pv
