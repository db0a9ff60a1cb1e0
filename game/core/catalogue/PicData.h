/*
 * Defines the catalogue's picture types: an interface for readers, a base that stores the common
 * fields, and kinds that differ in data type, extra fields and how they decide whether they are
 * local. The net's records enter through Copy and saved ones through Describe, while readers ask
 * through the interface's getters. Dates are held as text in the stored form and parsed on each
 * read. Default values matter, since a stored object that lacks a key keeps them. Picture groups
 * have an interface and a base of their own, holding shared pointers to pictures.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/net/NetData.h"

namespace pv {

// SelfTypeOf matches the picType number of a net record against these values, so they must not be
// renumbered. The unlisted 5, 7, 8 and 9 fall back to Pure.
ENGINE_ENUM(PictureSelfType, std::int32_t, Pure = 0, TextureMap = 1, Jigsaw = 2, Animate = 3, Blend = 4, WallPaper = 6,
            MultiColor = 10);
// Unknown stands for any non-empty text other than "1", so an unlock type added later on the
// server is not mistaken for None.
ENGINE_ENUM(PicUnlockType, std::int32_t, None = 0, Video = 1, Unknown = 2);
ENGINE_ENUM(PictureExtraType, std::int32_t, none = 0, Featured = 1);
ENGINE_ENUM(PictureGroupType, std::int32_t, Unknown = 0, Jigsaw = 1);

/// One catalogue picture, known everywhere by its name id.
class IPicData {
public:
    virtual ~IPicData() = default;
    virtual std::string GetPicNameID() const = 0;
    virtual bool GetIsLocal() const = 0;
    virtual PicDataType GetPicDataType() const = 0;
    virtual PictureSelfType GetPicSelfType() const = 0;
    virtual std::string GetClassName() const = 0;
    virtual std::string GetTags() const = 0;
    virtual bool GetIsAPPic() const = 0;
    virtual bool IsSpecialPic() const = 0;
    virtual bool IsBlendPic() const = 0;
    virtual bool IsWallPaperPic() const = 0;
    virtual int GetAPPicVideoEndingFrameCount() const = 0;
    virtual bool GetHasAPFA() const = 0;
    virtual int GetColorReplacementType() const = 0;
    virtual bool IsJigsawPic() const = 0;
    virtual std::string GetJigsawId() const = 0;
    virtual int GetJigsawIndex() const = 0;
    virtual PicUnlockType GetPicUnlockType() const = 0;
    virtual engine::DateTime GetUnlockDate() const = 0;
    virtual std::string GetNpicImgUrl() const = 0;
    virtual std::string GetThumbnailImgUrl() const = 0;
    virtual std::string GetFaLineAbUrl() const = 0;
    virtual std::string GetFaColorAbUrl() const = 0;
    virtual std::string GetAppicAbUrl() const = 0;
    virtual int GetPicOrder() const = 0;
    virtual std::string GetBgGrayStr() const = 0;
    virtual PictureExtraType GetPictureExtraType() const = 0;
};

/// A record held by several owners (a map and a save list) and stored as the record itself: a list of these reads
/// into fresh objects and writes what they point at.
template <class T>
struct SharedRecord {
    // Starts with a fresh object, so reading has something to fill. Describe follows the pointer
    // unchecked, so it must not be set to null; SavePicture filters null out for this reason.
    std::shared_ptr<T> ptr = std::make_shared<T>();
    void Describe(engine::Fields& fields) { ptr->Describe(fields); }
};

/// Dates in the stored form: "MM/dd/yyyy HH:mm:ss"; a text that does not read is now.
std::string StoredDateText(const engine::DateTime& date);
engine::DateTime ReadStoredDate(const std::string& text);

/// The base of every picture kind. Its stored form (save files, the built-in list) is one JSON object keyed by the
/// property names; a key that is missing keeps what the constructor set.
class BasePicture : public IPicData {
public:
    const std::string& picName() const { return m_picName; }
    void SetPicName(std::string value) { m_picName = std::move(value); }
    const std::string& picClassName() const { return m_picClassName; }
    void SetPicClassName(std::string value) { m_picClassName = std::move(value); }
    PicDataType picDataType() const { return m_picDataType; }
    void SetPicDataType(PicDataType value) { m_picDataType = value; }
    PictureSelfType picSelfType() const { return m_picSelfType; }
    void SetPicSelfType(PictureSelfType value) { m_picSelfType = value; }
    // Parses the text on every call, so keep the result when comparing many pictures. If the text
    // does not read, each call gives the then current time.
    engine::DateTime unlockDate() const { return ReadStoredDate(m_unlockDate); }
    // The stored form ends at whole seconds, so a fraction of a second is lost between setting and
    // reading.
    void SetUnlockDate(const engine::DateTime& value) { m_unlockDate = StoredDateText(value); }
    const std::string& npicImgUrl() const { return m_npicImgUrl; }
    void SetNpicImgUrl(std::string value) { m_npicImgUrl = std::move(value); }
    const std::string& thumbnailImgUrl() const { return m_thumbnailImgUrl; }
    void SetThumbnailImgUrl(std::string value) { m_thumbnailImgUrl = std::move(value); }
    const std::string& picTags() const { return m_picTags; }
    void SetPicTags(std::string value) { m_picTags = std::move(value); }

    std::string GetPicNameID() const override { return m_picName; }
    std::string GetClassName() const override { return m_picClassName; }
    std::string GetTags() const override { return m_picTags; }
    PicDataType GetPicDataType() const override { return m_picDataType; }
    PictureSelfType GetPicSelfType() const override { return m_picSelfType; }
    // The default for net pictures. NormalPicture looks its name up in the built-in list instead,
    // and BuiltinPicture always answers true.
    bool GetIsLocal() const override { return false; }
    // This and the other kind tests below compare the one m_picSelfType, so at most one of them is
    // true for a picture. Pure and MultiColor pass none of them.
    bool GetIsAPPic() const override { return m_picSelfType == PictureSelfType::Animate; }
    bool IsSpecialPic() const override { return m_picSelfType == PictureSelfType::TextureMap; }
    bool IsBlendPic() const override { return m_picSelfType == PictureSelfType::Blend; }
    bool IsWallPaperPic() const override { return m_picSelfType == PictureSelfType::WallPaper; }
    // A fixed answer that no class in this header overrides; the same holds for
    // GetColorReplacementType.
    int GetAPPicVideoEndingFrameCount() const override { return -1; }
    // Goes through the virtual GetIsAPPic, so a subclass that overrides that one changes this
    // answer as well.
    bool GetHasAPFA() const override { return GetIsAPPic(); }
    int GetColorReplacementType() const override { return -1; }
    bool IsJigsawPic() const override { return m_picSelfType == PictureSelfType::Jigsaw; }
    std::string GetJigsawId() const override { return {}; }
    // Differs from a NormalPicture that was given no index, which answers 0.
    int GetJigsawIndex() const override { return -1; }
    int GetPicOrder() const override { return 0; }
    PicUnlockType GetPicUnlockType() const override { return PicUnlockType::None; }
    engine::DateTime GetUnlockDate() const override { return unlockDate(); }
    std::string GetNpicImgUrl() const override { return m_npicImgUrl; }
    std::string GetThumbnailImgUrl() const override { return m_thumbnailImgUrl; }
    std::string GetFaLineAbUrl() const override { return {}; }
    std::string GetFaColorAbUrl() const override { return {}; }
    std::string GetAppicAbUrl() const override { return {}; }
    std::string GetBgGrayStr() const override { return {}; }
    PictureExtraType GetPictureExtraType() const override { return PictureExtraType::none; }

    // Virtual, so that SharedRecord stores the fields of the real kind. An override has to call
    // the base version, or the common keys are neither written nor read.
    virtual void Describe(engine::Fields& fields);

protected:
    // Protected, as only concrete kinds are to be created. The unlock date starts as the current
    // time, so the text is readable even before a record or a save fills it.
    BasePicture() : m_unlockDate(StoredDateText(engine::DateTime::Now())) {}

    std::string m_picName;
    std::string m_picClassName;
    PicDataType m_picDataType = PicDataType::Gallery;
    PictureSelfType m_picSelfType = PictureSelfType::Pure;
    // Always in the form made by StoredDateText when set through SetUnlockDate; text read from a
    // save is taken as it stands and only parsed in unlockDate().
    std::string m_unlockDate;
    // No Copy in this catalogue touches the two image URLs, so refreshing a picture from a net
    // record does not wipe addresses that were set or stored before.
    std::string m_npicImgUrl;
    std::string m_thumbnailImgUrl;
    std::string m_picTags;
};

/// "1" is Video, an empty text None, any other text Unknown.
PicUnlockType StringToPicUnlockType(const std::string& text);
/// 1 is Featured, anything else none.
PictureExtraType IntToPicExtraType(int value);

/// A gallery picture.
class NormalPicture : public BasePicture {
public:
    NormalPicture() = default;
    // The members take their defaults first, then Copy overwrites those the record supplies. The
    // data type therefore stays Gallery.
    explicit NormalPicture(const NetData_GalleryPicture& record) { Copy(record); }

    /// Takes the record's catalogue fields; the data type and the URLs stay.
    void Copy(const NetData_GalleryPicture& record);

    // Follows the same rule as unlockDate(): parsed on each call, with the current time for text
    // that does not read.
    engine::DateTime expireDate() const { return ReadStoredDate(m_expireDate); }
    void SetExpireDate(const engine::DateTime& value) { m_expireDate = StoredDateText(value); }
    PicUnlockType unlockType() const { return m_unlockType; }
    void SetUnlockType(PicUnlockType value) { m_unlockType = value; }
    // Kept as the text the record carries, with no conversion to a number here.
    const std::string& unlockNumber() const { return m_unlockNumber; }
    const std::string& jigsawId() const { return m_jigsawId; }
    // Has no setter and is not part of Copy: it is 0 unless a stored object supplies the key
    // "jigsawIndex".
    int jigsawIndex() const { return m_jigsawIndex; }
    void SetFaLineAbUrl(std::string value) { m_faLineAbUrl = std::move(value); }
    void SetFaColorAbUrl(std::string value) { m_faColorAbUrl = std::move(value); }
    void SetAppicAbUrl(std::string value) { m_appicAbUrl = std::move(value); }
    PictureExtraType pictureExtraType() const { return m_pictureExtraType; }

    std::string GetJigsawId() const override { return m_jigsawId; }
    int GetJigsawIndex() const override { return m_jigsawIndex; }
    PicUnlockType GetPicUnlockType() const override { return m_unlockType; }
    int GetPicOrder() const override { return order; }
    std::string GetFaLineAbUrl() const override { return m_faLineAbUrl; }
    std::string GetFaColorAbUrl() const override { return m_faColorAbUrl; }
    std::string GetAppicAbUrl() const override { return m_appicAbUrl; }
    PictureExtraType GetPictureExtraType() const override { return m_pictureExtraType; }
    /// The built-in list holds a picture of the same name.
    bool GetIsLocal() const override;

    void Describe(engine::Fields& fields) override;

    // Public, unlike the other fields; Copy fills it from the record's picOrder, and readers get
    // it through GetPicOrder.
    int order = 0;

protected:
    // Starts as the time of construction, like the unlock date, until a record or a save replaces
    // it.
    std::string m_expireDate = StoredDateText(engine::DateTime::Now());
    PicUnlockType m_unlockType = PicUnlockType::None;
    std::string m_unlockNumber;
    std::string m_jigsawId;
    int m_jigsawIndex = 0;
    std::string m_faLineAbUrl;
    std::string m_faColorAbUrl;
    std::string m_appicAbUrl;
    PictureExtraType m_pictureExtraType = PictureExtraType::none;
};

/// A daily-feed picture.
class DailyPicture : public BasePicture {
public:
    // Assigned in the body because a constructor cannot initialize a member of its base class in
    // its own initializer list.
    DailyPicture() { m_picDataType = PicDataType::Daily; }
    // Runs the default constructor first, so the type is Daily before Copy, which leaves it alone.
    explicit DailyPicture(const NetData_BasePicture& record) : DailyPicture() { Copy(record); }
    void Copy(const NetData_BasePicture& record);
};

/// A bonus picture; nothing produces them.
class FacebookPicture : public BasePicture {
public:
    FacebookPicture() { m_picDataType = PicDataType::Bonus; }
    explicit FacebookPicture(const NetData_BasePicture& record) : FacebookPicture() { Copy(record); }
    void Copy(const NetData_BasePicture& record);
};

/// A featured picture; nothing creates them.
class FeaturePicture : public NormalPicture {
public:
    FeaturePicture() { m_picDataType = PicDataType::Feature; }
    /// Today is before its unlock date.
    bool IsLocked() const;
    // Leaves the comparison to GameUtil::IsSameDay, so it tests for the same day rather than for
    // an order in time as IsLocked does.
    bool IsUpdateToday() const;
};

/// A picture of the built-in list: always local.
class BuiltinPicture : public NormalPicture {
public:
    // Skips NormalPicture's lookup by name, so the answer does not depend on the config proxy
    // being there.
    bool GetIsLocal() const override { return true; }
};

/// One gallery category; 0 is "All".
class PictureClass {
public:
    // Id 0 is the default, so a category made this way, or read from an object without "id",
    // counts as "All" until it gets another id.
    PictureClass() = default;
    PictureClass(int id, std::string name) : m_id(id), m_name(std::move(name)) {}
    int id() const { return m_id; }
    void SetId(int value) { m_id = value; }
    const std::string& name() const { return m_name; }
    void SetName(std::string value) { m_name = std::move(value); }
    bool IsAllClass() const { return m_id == 0; }
    void Describe(engine::Fields& fields) {
        fields("id", m_id);
        fields("name", m_name);
    }

private:
    int m_id = 0;
    std::string m_name;
};

/// A set of pictures (jigsaw sets); nothing builds them yet.
class IPictureGroup {
public:
    virtual ~IPictureGroup() = default;
    virtual PictureGroupType groupType() const = 0;
    // Returns a reference to the group's own text, so copy it if it must survive SetGroupId or the
    // group; picList() likewise returns a reference to the group's own list.
    virtual const std::string& groupId() const = 0;
    virtual void SetGroupId(std::string id) = 0;
    virtual const std::vector<std::shared_ptr<IPicData>>& picList() const = 0;
    virtual int Count() const = 0;
    virtual bool isFinishAll() const = 0;
};

// Holds the list and answers the finish queries with constants: isFinishAll is true and
// GetFinishCount is 0 whatever the list contains. A group that tracks progress has to override
// both together to keep them consistent.
class BasePictureGroup : public IPictureGroup {
public:
    PictureGroupType groupType() const override { return m_groupType; }
    const std::string& groupId() const override { return m_groupId; }
    void SetGroupId(std::string id) override { m_groupId = std::move(id); }
    const std::vector<std::shared_ptr<IPicData>>& picList() const override { return m_picList; }
    int Count() const override { return static_cast<int>(m_picList.size()); }
    bool isFinishAll() const override { return true; }
    virtual int GetFinishCount() const { return 0; }

protected:
    PictureGroupType m_groupType = PictureGroupType::Unknown;
    std::string m_groupId;
    // Shares ownership of its pictures, so they live at least as long as the group. There is no
    // public way to add one; only subclasses can fill it.
    std::vector<std::shared_ptr<IPicData>> m_picList;
};

// Differs from its base only in the group type and inherits the constant finish answers.
class JigsawPictureGroup : public BasePictureGroup {
public:
    JigsawPictureGroup() { m_groupType = PictureGroupType::Jigsaw; }
};

} // namespace pv
