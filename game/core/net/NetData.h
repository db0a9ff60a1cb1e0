/*
 * Plain records that hold replies after parsing, with no logic beyond two emptiness tests in
 * AssetInfo. Numbers, flags and enums have defaults, so a field that a reply leaves out has a
 * defined value. Pictures build on a common base and are held in lists by shared_ptr, so passing a
 * list on shares the pictures and does not copy them.
 */
#pragma once

// The records that API replies are read into. Gallery and daily pictures become catalogue pictures; their asset
// entries feed the asset URL and MD5 records. The other records are made by nobody's reply yet and are kept for the
// methods that will fill them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Dates.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"

namespace pv {

/// One downloadable file of a picture: its digest as the catalogue gives it and its path below the CDN root, without
/// a leading "/".
struct AssetInfo {
    // Kept as the text that was sent; no form or length is checked.
    std::string md5;
    std::string url;

    // Tells only that a digest was given, not that it is well formed. The same holds for
    // isUrlValid and the path.
    bool isMD5Valid() const { return !md5.empty(); }
    bool isUrlValid() const { return !url.empty(); }
    // Hands each member over by reference under its name; a new member has to be added here to be
    // described too.
    void Describe(engine::Fields& fields) {
        fields("md5", md5);
        fields("url", url);
    }
};

// The parser fills these for gallery and daily pictures alike. Each asset may be empty by itself,
// so test it before use.
struct NetData_BasePicture {
    // Lets a derived picture be deleted through a pointer to the base.
    virtual ~NetData_BasePicture() = default;
    int picType = 0;
    // Never empty after a successful parse, and then a safe name, as it goes into file names.
    std::string picName;
    std::string picClass;
    engine::DateTime picUnlockDate;
    AssetInfo picColorImg;
    AssetInfo picFrameImg;
    AssetInfo picNpic;
    AssetInfo picThumbnail;
    AssetInfo picColorfulThumbnail;
    AssetInfo picWallpaperThumbnail;
    AssetInfo picColorfulWallpaperThumbnail;
    AssetInfo picFaLine;
    AssetInfo picFaColor;
    AssetInfo picAb;
    std::string picTags;
};

struct NetData_GalleryPicture : NetData_BasePicture {
    engine::DateTime picExpireDate;
    std::string picUnlockType;
    // Text even when the reply has a number: 5 is stored as "5".
    std::string picUnlockNumber;
    std::string picJigsawId;
    int picOrder = 0;
    int picExtraType = 0;
};

// Adds no fields; the separate type keeps daily pictures from being mixed with gallery pictures in
// typed lists.
struct NetData_DailyPicture : NetData_BasePicture {};
struct NetData_FeaturePicture : NetData_GalleryPicture {};
struct NetData_FacebookPicture : NetData_BasePicture {};

struct NetData_GalleryPicList {
    bool isEnd = false;
    // Equals picList.size() after parsing, but nothing here keeps it so: whoever changes the list
    // has to set it again.
    int picLength = 0;
    std::vector<std::shared_ptr<NetData_GalleryPicture>> picList;
};

struct NetData_DailyPicList {
    bool isEnd = false;
    int picLength = 0;
    std::vector<std::shared_ptr<NetData_DailyPicture>> picList;
};

struct NetData_GroupConfig {
    // Each value is text, whatever JSON type it had; users convert it themselves.
    std::map<std::string, std::string> globalConfig;
};

struct NetData_LanguageConfig {
    std::string version;
    // Text by key; the parser puts no empty text in.
    std::map<std::string, std::string> dic;
};

struct NetData_ImageInfo {
    std::string picId;
    std::string picUrl;
    std::string picMd5;
};

// Records of methods that the game does not call.
struct NetData_GalleryFirstList : NetData_GalleryPicList {
    std::string picClass;
    std::string countryCode;
};
struct NetData_PicList {
    int picLength = 0;
    std::vector<std::shared_ptr<NetData_GalleryPicture>> picList;
};
struct NetData_BannerConfig {
    int id = 0;
    std::string action, bannerType, titleKey, descKey, buttonKey, buttonColor;
    NetData_ImageInfo image;
};
struct NetData_BannerConfigList {
    std::vector<NetData_BannerConfig> list;
};
struct NetData_EventConfig {
    int newsId = 0;
    std::string title, desc, buttonText, deepLink;
    NetData_ImageInfo image;
};
struct NetData_EventConfigList {
    std::vector<NetData_EventConfig> list;
};
// The numbers are written out with a fixed underlying type, so reordering the names does not
// change the values.
ENGINE_ENUM(FeatureThemeType, std::int32_t, Picture = 0, Books = 1);
ENGINE_ENUM(FeatureRewardType, std::int32_t, Hint = 0, Video = 1, Pic = 2);
ENGINE_ENUM(RedeemingRewardType, std::int32_t, None = 0);
struct FeatureReward {
    FeatureRewardType rewardType = FeatureRewardType::Hint;
    int rewardCount = 0;
    std::string picName;
};
struct NetData_FeatureConfig {
    std::string featureId;
    int featureType = 0;
    int showPicRow = 0;
    FeatureThemeType type = FeatureThemeType::Picture;
    int featureLength = 0;
    std::string titleKey, descKey;
    int rowOrder = 0;
    std::string listPicPath, listPicMd5;
    float listPicHeight = 0;
    std::string detailPicPath, detailPicMd5;
    int isShowProcess = 0;
    std::string outerLink;
    engine::DateTime unlockDate, expireDate;
    std::string authorHeadPicPath, authorHeadPicMd5, authorName, badgePicPath, badgePicMd5, rewardPicName, listPic,
        detailPic, authorPic, badgePic;
    // Copying a feature copies the pointers, so both copies refer to the same picture records.
    std::vector<std::shared_ptr<NetData_FeaturePicture>> pics;
    std::string groupInfo;
    std::vector<FeatureReward> featureRewards;
};
struct NetData_FeatureConfigList {
    bool isEnd = false;
    int featureLength = 0;
    std::vector<NetData_FeatureConfig> featureList;
};
struct NetData_TargetFeatureConfig {
    // Holds the feature by value, so it does not depend on the list the feature came from; the
    // pictures in it are still shared.
    NetData_FeatureConfig featureConfig;
    int offset = 0;
};
struct NetData_RewardInfo {
    RedeemingRewardType rewardType = RedeemingRewardType::None;
    int rewardCount = 0;
};
struct NetData_RewardInfoConfig {
    int isPrivate = 0;
    std::string rewardTitleKey, rewardDesKey;
    std::vector<NetData_RewardInfo> rewardList;
};
struct NetData_FacebookPicConfig {
    std::string eventId, eventTypeStr, objectId, showPicId, showPicUrl, showPicMd5;
    std::vector<std::shared_ptr<NetData_FacebookPicture>> picList;
    NetData_RewardInfoConfig rewardInfo;
};
struct NetData_ConfirmReward {
    int flag = 0;
};
struct NetData_CommentConfig {
    bool flag = false;
};
// Two separate lists, each with its own length beside it.
struct NetData_RecommendConfig {
    int picLength = 0;
    std::vector<std::shared_ptr<NetData_GalleryPicture>> picList;
    int mysteryPicLength = 0;
    std::vector<std::shared_ptr<NetData_GalleryPicture>> mysteryPicList;
};
struct NetData_ActivityInfo {
    std::string id, type, start, end, content, trigger, assetUrl, assetName;
};
struct NetData_ActivityConfig {
    int length = 0;
    std::vector<NetData_ActivityInfo> activityList;
};
struct NetData_BuletImgAsset {
    std::string md5, path;
};
struct NetData_BulletAsset {
    NetData_BuletImgAsset img_bg, img_content;
};
struct NetData_BulletinInfo {
    int id = 0;
    std::string type, action, start, end, content, trigger;
    NetData_BulletAsset assetUrl;
};
struct NetData_BulletinConfig {
    int length = 0;
    std::vector<NetData_BulletinInfo> bulletins;
};

} // namespace pv
