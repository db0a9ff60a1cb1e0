/*
 * Turns net records into catalogue pictures and names the fields under which pictures are stored.
 * Each Copy overwrites the catalogue fields of an existing object, which lets a shared picture be
 * refreshed without replacing it. Describe ties the same members to their stored keys, and dates
 * pass through the two text helpers on their way in and out.
 */
#include "game/core/catalogue/PicData.h"

#include "game/core/data/ConfigDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/TimeManager.h"
#include "game/core/util/GameUtil.h"

namespace pv {

std::string StoredDateText(const engine::DateTime& date) {
    return engine::ToGeneralString(date);
}

// For an unreadable text the result is the current time of each call, so two calls can differ.
engine::DateTime ReadStoredDate(const std::string& text) {
    return engine::ParseDateTime(text).value_or(engine::DateTime::Now());
}

// These keys are the save format: under a renamed key, the value in an existing file would no
// longer be found.
void BasePicture::Describe(engine::Fields& fields) {
    fields("picName", m_picName);
    fields("picClassName", m_picClassName);
    fields("picDataType", m_picDataType);
    fields("picSelfType", m_picSelfType);
    fields("unlockDate", m_unlockDate);
    fields("npicImgUrl", m_npicImgUrl);
    fields("thumbnailImgUrl", m_thumbnailImgUrl);
    fields("picTags", m_picTags);
}

void NormalPicture::Describe(engine::Fields& fields) {
    BasePicture::Describe(fields);
    fields("expireDate", m_expireDate);
    fields("unlockType", m_unlockType);
    fields("unlockNumber", m_unlockNumber);
    fields("jigsawId", m_jigsawId);
    fields("jigsawIndex", m_jigsawIndex);
    fields("faLineAbUrl", m_faLineAbUrl);
    fields("faColorAbUrl", m_faColorAbUrl);
    fields("appicAbUrl", m_appicAbUrl);
    fields("pictureExtraType", m_pictureExtraType);
    fields("order", order);
}

// Compares text, not numbers, so "01" is Unknown.
PicUnlockType StringToPicUnlockType(const std::string& text) {
    if (text.empty()) return PicUnlockType::None;
    return text == "1" ? PicUnlockType::Video : PicUnlockType::Unknown;
}

PictureExtraType IntToPicExtraType(int value) {
    return value == 1 ? PictureExtraType::Featured : PictureExtraType::none;
}

namespace {

// The enum has gaps: 6 gives WallPaper, but 5 has no entry and gives Pure. A plain cast would let
// unlisted values through.
PictureSelfType SelfTypeOf(int picType) {
    // A kind this build does not know is drawn as a plain picture.
    for (const auto& entry : engine::EnumEntries<PictureSelfType>())
        if (entry.value == picType) return static_cast<PictureSelfType>(picType);
    return PictureSelfType::Pure;
}

} // namespace

// m_jigsawIndex is not taken from the record either and keeps its value.
void NormalPicture::Copy(const NetData_GalleryPicture& record) {
    m_picName = record.picName;
    m_picClassName = record.picClass;
    m_picSelfType = SelfTypeOf(record.picType);
    SetUnlockDate(record.picUnlockDate);
    SetExpireDate(record.picExpireDate);
    m_unlockType = StringToPicUnlockType(record.picUnlockType);
    m_unlockNumber = record.picUnlockNumber;
    m_jigsawId = record.picJigsawId;
    order = record.picOrder;
    m_pictureExtraType = IntToPicExtraType(record.picExtraType);
    m_picTags = record.picTags;
}

bool NormalPicture::GetIsLocal() const {
    // Without the config proxy no picture counts as built in.
    auto* config = DataManager::Instance().GetData<ConfigDataProxy>();
    return config && config->IsBuiltinPicture(m_picName);
}

void DailyPicture::Copy(const NetData_BasePicture& record) {
    m_picName = record.picName;
    m_picClassName = record.picClass;
    m_picSelfType = SelfTypeOf(record.picType);
    SetUnlockDate(record.picUnlockDate);
    m_picTags = record.picTags;
}

// Takes no unlock date, so a newly made picture keeps its time of construction.
void FacebookPicture::Copy(const NetData_BasePicture& record) {
    m_picName = record.picName;
    m_picClassName = record.picClass;
    m_picSelfType = SelfTypeOf(record.picType);
    m_picTags = record.picTags;
}

bool FeaturePicture::IsLocked() const {
    // At exactly the unlock date the picture is no longer locked.
    return TimeManager::Instance().GetDate() < unlockDate();
}

bool FeaturePicture::IsUpdateToday() const {
    return GameUtil::IsSameDay(TimeManager::Instance().GetDate(), unlockDate());
}

} // namespace pv
