#pragma once

// Where a picture was opened from: the list that showed it, its gallery category, whether it needed unlocking and
// its position in the list. Made by the picture lists and the detail window, carried by the tap and the start of
// painting, and read by the paint screens (to fly to and from the list row) and by the picture funnel.
// Included by every list and paint screen, so it names the types it carries and includes only their small headers.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "game/core/data/PictureUnlockData.h"
#include "game/services/analytics/FunnelEnterData.h"

namespace engine {
class Component;
}
namespace engine::ui {
class RectTransform;
}

namespace pv {

class IPaintRuntimeData;
class PictureClass;

/// Which list a picture was shown in.
ENGINE_ENUM(PicViewType, std::int32_t, Gallery = 0, Daily = 1, MyPaint = 2);

/// A home panel that lists pictures. Implemented by components.
class IPictureWindowAgent {
public:
    virtual ~IPictureWindowAgent() = default;
    /// The rectangle of the shown row of that picture, or null when it is not on screen.
    virtual engine::ui::RectTransform* GetPictureRectTransform(const std::string& picName) = 0;
    virtual PicViewType GetPicViewType() const = 0;
};

/// The init-finish payload's fields as one record.
struct PaintInitFinishArgs {
    std::string picNameID;
    bool isFinishPaint = false;
    bool isDetectedBlackTexture = false;
    std::shared_ptr<IPaintRuntimeData> runtimeData;
};

struct EntryPaintHelper {
    /// An agent for a picture opened from no list: no row to fly to, shown as the gallery's.
    static std::shared_ptr<IPictureWindowAgent> GetDefaultIPA();
};

class HVAEnterGameCustomData {
public:
    HVAEnterGameCustomData() = default;
    /// `window` is a component implementing IPictureWindowAgent, or null; it is forgotten when destroyed.
    HVAEnterGameCustomData(IPictureWindowAgent* window, std::shared_ptr<PictureClass> category,
                           PictureUnlockData::UnlockType unlockType, int index);

    std::shared_ptr<PictureClass> pictureClass;
    PictureUnlockData unlockData;
    /// Filled in when the picture is ready to paint.
    int picRoomCount = 0;
    int indexInList = -1;

    IPictureWindowAgent* GetPictureWindow() const;
    /// Gallery without a list.
    PicViewType GetPicViewType() const {
        const IPictureWindowAgent* window = GetPictureWindow();
        return window ? window->GetPicViewType() : PicViewType::Gallery;
    }
    engine::ui::RectTransform* GetPictureRectTransform(const std::string& picName) const {
        IPictureWindowAgent* window = GetPictureWindow();
        return window ? window->GetPictureRectTransform(picName) : nullptr;
    }
    /// The category's name; empty without one.
    std::string GetClassStr() const;

    /// What the picture funnel reads of it.
    FunnelEnterData ToFunnel() const {
        return {.classStr = GetClassStr(),
                .picViewType = static_cast<int>(GetPicViewType()),
                .picRoomCount = picRoomCount,
                .indexInList = indexInList,
                .notLock = unlockData.unlockType == PictureUnlockData::UnlockType::notLock};
    }

private:
    engine::Handle<engine::Component> m_Window;
};

} // namespace pv
