/*
 * Records which window a picture was opened from, holding it as a component handle and casting
 * back to the window interface on each read.
 */
#include "game/paintview/start/HVAEnterGameCustomData.h"

#include "engine/scene/Component.h"
#include "game/core/catalogue/PicData.h"

namespace pv {

namespace {

class DefaultPictureWindowAgent final : public IPictureWindowAgent {
public:
    engine::ui::RectTransform* GetPictureRectTransform(const std::string&) override { return nullptr; }
    PicViewType GetPicViewType() const override { return PicViewType::Gallery; }
};

} // namespace

std::shared_ptr<IPictureWindowAgent> EntryPaintHelper::GetDefaultIPA() {
    // Each call makes a new agent, which lives only as long as the caller's pointer.
    return std::make_shared<DefaultPictureWindowAgent>();
}

// The cross-cast gives null for an agent that is no component, such as the default one.
HVAEnterGameCustomData::HVAEnterGameCustomData(IPictureWindowAgent* window, std::shared_ptr<PictureClass> category,
                                               PictureUnlockData::UnlockType unlockType, int index)
    : pictureClass(std::move(category)), indexInList(index),
      m_Window(engine::Handle<engine::Component>(dynamic_cast<engine::Component*>(window))) {
    unlockData.unlockType = unlockType;
}

IPictureWindowAgent* HVAEnterGameCustomData::GetPictureWindow() const {
    // A null handle result passes through the cast as null.
    return dynamic_cast<IPictureWindowAgent*>(m_Window.Get());
}

std::string HVAEnterGameCustomData::GetClassStr() const {
    return pictureClass ? pictureClass->name() : std::string();
}

} // namespace pv
