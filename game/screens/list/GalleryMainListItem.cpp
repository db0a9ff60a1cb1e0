/*
 * Fills one list row from its record with a scaled cell, a thumbnail and status tags.
 * OnRefreshData takes the record, prepares the show checker and calls RefreshUI, which starts the
 * picture load and sets the tags from the player's own entry for that picture. The load's result
 * returns to the checker through the callback set in OnInit. OnRecycle drops the record and the
 * texture, after which a tap or a match finds nothing.
 */
#include "game/screens/list/GalleryMainListItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/host/Input.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/data/DataHelper.h"
#include "game/core/util/GameUtil.h"
#include "game/screens/list/BasePictureComp.h"
#include "game/screens/popups/Panel_CommonTipView.h"
#include "game/services/analytics/StatisticsImageShowChecker.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, GalleryPicTagComp);
ENGINE_REGISTER_CLASS(engine::Component, GalleryMainListItem);

namespace {

void ShowObject(const engine::Handle<engine::Object>& object, bool active) {
    if (engine::Object* at = object.Get()) at->SetActive(active);
}

} // namespace

// ---- tags ----

void GalleryPicTagComp::Describe(engine::Fields& fields) {
    fields("newObj", newObj)("completeObj", completeObj)("progressObj", progressObj)("progressTxt",
                                                                                     progressTxt)("videoObj", videoObj);
}

void GalleryPicTagComp::SetStatus(const std::shared_ptr<IPicData>& picData, const std::shared_ptr<MyPictureInfo>& myPic,
                                  PicViewType picViewType) {
    SetNewTag(picData, picViewType);
    SetRightDownTag(picData, myPic);
}

void GalleryPicTagComp::SetNewTag(const std::shared_ptr<IPicData>& picData, PicViewType picViewType) {
    if (!newObj) return;
    // Hidden first because rows are reused: the tag of the picture shown before must not stay on.
    HideNewTag();
    const bool listed = picViewType == PicViewType::Gallery || picViewType == PicViewType::Daily;
    // The tag shows only on the day the picture unlocks, and only in the gallery and daily lists.
    if (picData && listed && GameUtil::IsSameDay(picData->GetUnlockDate(), DataHelper::GetDate()))
        ShowObject(newObj, true);
}

void GalleryPicTagComp::HideNewTag() {
    ShowObject(newObj, false);
}

std::string GalleryPicTagComp::ProgressText(float progress) {
    // The fraction is cut, not rounded, and held at 1 or more: 0.456 gives 45%, while 0.004 gives
    // 0 and is shown as 1%, so a started picture does not read as untouched.
    const int percent = std::max(1, static_cast<int>(progress * 100));
    return std::to_string(percent) + "%";
}

void GalleryPicTagComp::SetRightDownTag(const std::shared_ptr<IPicData>& picData,
                                        const std::shared_ptr<MyPictureInfo>& myPic) {
    // With all three off, at most one comes on below. The player's own entry comes first, so a
    // started picture shows its progress or completion and not the video mark, even if a video
    // unlocks it.
    ShowObject(videoObj, false);
    ShowObject(completeObj, false);
    ShowObject(progressObj, false);
    if (!picData) return;
    if (myPic) {
        if (myPic->isFinished) {
            ShowObject(completeObj, true);
        } else {
            ShowObject(progressObj, true);
            if (engine::ui::Label* text = progressTxt.Get()) text->SetText(ProgressText(myPic->paintProgress));
        }
        return;
    }
    if (videoObj && DataHelper::GetPicUnlokData(picData).unlockType == PictureUnlockData::UnlockType::onlyVideo)
        ShowObject(videoObj, true);
}

// ---- row ----

void GalleryMainListItem::Describe(engine::Fields& fields) {
    fields("scaleRoot", scaleRoot)("totalBtn", totalBtn)("pictureComp", pictureComp)("picTagComp", picTagComp)(
        "showChecker", showChecker);
}

void GalleryMainListItem::OnInit() {
    ScrollViewItem::OnInit();
    // Taken once as the divisor for OnRefreshData, which fits the row by scale and leaves this
    // size alone.
    if (scaleRoot) m_DesignSize = scaleRoot->size();
    if (picTagComp) picTagComp->Init();
    if (totalBtn) totalBtn->onClick.Add(engine::Delegate<void()>(this, &GalleryMainListItem::OnBtnClick));
    if (BasePictureComp* picture = pictureComp.Get()) {
        engine::Handle<StatisticsImageShowChecker> checker = showChecker;
        picture->SetFinishLoadTextureHandle(BasePictureComp::FinishHandle::Bind(this, [checker](bool success) {
            if (checker) checker->OnPicLoadFinish(success);
        }));
    }
}

void GalleryMainListItem::OnRefreshData(int, const std::any& data) {
    const auto* record = std::any_cast<std::shared_ptr<GalleryListItemData>>(&data);
    // A payload of another type counts as no record, and RefreshUI then hides the row's content.
    itemData = record ? *record : nullptr;
    // The test for positive sizes prevents a division by zero. With a design of 400 x 400 and an
    // item of 300 x 300 the scale is 0.75 on both axes.
    if (itemData && scaleRoot && m_DesignSize.x > 0 && m_DesignSize.y > 0)
        scaleRoot->SetLocalScale({itemData->itemSize.x / m_DesignSize.x, itemData->itemSize.y / m_DesignSize.y, 1});
    // The checker must know its picture before RefreshUI starts the load, because the load's
    // result is reported to it without a name.
    if (StatisticsImageShowChecker* checker = showChecker.Get()) {
        checker->ResetData();
        if (itemData && itemData->picData) {
            const bool notLock =
                DataHelper::GetPicUnlokData(itemData->picData).unlockType == PictureUnlockData::UnlockType::notLock;
            checker->SetPicName(itemData->GetPicName(), notLock);
            const auto& show = itemData->forShowEventData;
            checker->SetWindowType(static_cast<int>(itemData->GetPicViewType()), show ? show->typeClass : "");
        }
    }
    RefreshUI();
}

void GalleryMainListItem::RefreshUI() {
    if (!itemData) {
        if (scaleRoot) scaleRoot->gameObject().SetActive(false);
        ReleasePic();
        return;
    }
    const std::string name = itemData->GetPicName();
    const std::shared_ptr<MyPictureInfo> myPic = DataHelper::GetMyPic(name);
    if (scaleRoot) scaleRoot->gameObject().SetActive(true);
    // Having an entry of the player's own, finished or not, is what selects the painted texture.
    if (BasePictureComp* picture = pictureComp.Get()) picture->LoadPicture(name, myPic != nullptr);
    if (GalleryPicTagComp* tags = picTagComp.Get())
        tags->SetStatus(itemData->picData, myPic, itemData->GetPicViewType());
}

void GalleryMainListItem::OnRecycle() {
    itemData = nullptr;
    ReleasePic();
}

void GalleryMainListItem::ReleasePic() {
    if (BasePictureComp* picture = pictureComp.Get()) picture->ReleaseTexture(false);
}

bool GalleryMainListItem::IsMatch(const std::any& parameter) {
    // The parameter must hold a std::string; a string literal stored in the any has another type
    // and matches nothing.
    const auto* name = std::any_cast<std::string>(&parameter);
    return name && itemData && itemData->IsLevel(*name);
}

void GalleryMainListItem::OnBtnClick() {
    // The touch count is tested first, so a tap with several fingers down does not reach the
    // cooldown call.
    if (engine::Input::TouchCount() > 1 || !DataHelper::CheckAndSetClickGolalCD()) return;
    if (!itemData) return;
    if (pictureComp && pictureComp->TextureIsReady()) {
        if (itemData->itemClickHandle) itemData->itemClickHandle(itemData->picData, dataIndex());
        return;
    }
    // The tip about an unready picture is tried only when the network check returns false, so one
    // tap does not ask for both.
    if (!DataHelper::CheckToShowNoNetWorkTip()) Panel_CommonTipView::CheckToShowView(kNotReadyTip);
}

} // namespace pv
