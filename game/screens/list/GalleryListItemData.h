#pragma once

// The records of a gallery category list: one picture row, what the image-show checker is told about the list, and
// the empty-category tip. Main thread only.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "game/core/catalogue/PicData.h"
#include "game/core/data/DataHelper.h"
#include "game/paintview/start/HVAEnterGameCustomData.h"

namespace pv {

struct ForShowEventData {
    PicViewType picViewType = PicViewType::Gallery;
    /// The category's name; empty outside the gallery.
    std::string typeClass;
};

struct GalleryListItemData {
    using ClickHandle = engine::Delegate<void(const std::shared_ptr<IPicData>&, int dataIndex)>;

    std::shared_ptr<IPicData> picData;
    ClickHandle itemClickHandle;
    glm::vec2 itemSize{0.0f};
    std::shared_ptr<ForShowEventData> forShowEventData;

    /// Empty without a picture.
    std::string GetPicName() const { return picData ? picData->GetPicNameID() : std::string(); }
    bool IsLevel(const std::string& id) const { return picData && GetPicName() == id; }
    bool IsBuiltIn() const { return picData && picData->GetIsLocal(); }
    PicViewType GetPicViewType() const {
        return forShowEventData ? forShowEventData->picViewType : PicViewType::Gallery;
    }
};

/// The payload of the one tall row of an empty category, carried by value: its id (negative: none) and what its
/// refresh button asks.
struct GalleryNoDataTipData {
    int classId = -1;
    engine::Delegate<void()> onClick;

    /// The category is being fetched; always for no category.
    bool InLoading() const { return classId < 0 || DataHelper::IsCategoryDataLoading(classId); }
};

} // namespace pv
