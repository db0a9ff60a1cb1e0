#include "game/paintview/start/HVAEnterGameCustomData.h"

namespace pv {

namespace {

class DefaultPictureWindowAgent final : public IPictureWindowAgent {
public:
    engine::ui::RectTransform* GetPictureRectTransform(const std::string&) override { return nullptr; }
    PicViewType GetPicViewType() const override { return PicViewType::Gallery; }
};

} // namespace

std::shared_ptr<IPictureWindowAgent> EntryPaintHelper::GetDefaultIPA() {
    return std::make_shared<DefaultPictureWindowAgent>();
}

} // namespace pv
