#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"
#include "framework/runtime/io/DataCacheManager.h"
#include "game/core/catalogue/PicData.h"

namespace pv {

struct NetUiImageConfig {
    std::string nameId;
    std::string url;
    void Describe(engine::Fields& fields) {
        fields("nameId", nameId);
        fields("url", url);
    }
};

/// Where a picture's files lie below the CDN root, as the catalogue gave them.
struct PicAssetConfig {
    std::string nameId;
    std::string npicUrl;
    std::string thumbnailUrl;
    std::string thumbnailColorUrl;
    std::string wallpaperThumbnailUrl;
    std::string wallpaperThumbnailColorUrl;
    std::string faLineUrl;
    std::string faColorUrl;
    std::string abUrl;

    const std::string& GetNpicUrl() const { return npicUrl; }
    const std::string& GetFaLineUrl() const { return faLineUrl; }
    const std::string& GetFaColorUrl() const { return faColorUrl; }
    const std::string& GetAppicAbUrl() const { return abUrl; }
    const std::string& GetThumbnailUrl(PicAspectType aspect) const {
        return aspect == PicAspectType::Wallpaper ? wallpaperThumbnailUrl : thumbnailUrl;
    }
    const std::string& GetThumbnailColorUrl(PicAspectType aspect) const {
        return aspect == PicAspectType::Wallpaper ? wallpaperThumbnailColorUrl : thumbnailColorUrl;
    }
    void Describe(engine::Fields& fields);
};

struct AssetDataInfo : BaseSaveData {
    std::vector<SharedRecord<NetUiImageConfig>> uiIconList;
    std::vector<SharedRecord<PicAssetConfig>> picList;
    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("uiIconList", uiIconList);
        fields("picList", picList);
    }
};

/// The CDN paths of every picture's files and of the network UI images, learnt from the picture lists and kept
/// across runs. Main thread.
class NetAssetDataProxy : public BaseDataProxy {
public:
    std::string GetSaveFolder() const override { return "/NetConfig/"; }
    BaseSaveData* GetSaveData() override { return m_Data.get(); }

    std::shared_ptr<PicAssetConfig> GetPicAssetConfig(const std::string& nameId) const;
    /// None when the image is unknown.
    std::optional<std::string> GetUiImageUrl(const std::string& key) const;
    void AddOrModifyUiImage(const NetUiImageConfig& config);
    void AddOrModifyUiImage(const std::string& name, const std::string& url) { AddOrModifyUiImage({name, url}); }

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { m_Data = ParseSaveData<AssetDataInfo>(text); }
    void OnRemake() override { m_Data = std::make_unique<AssetDataInfo>(); }
    void OnDataFinished() override;

private:
    void OnPictures(const std::any& args);
    void OnImages(const std::any& args);

    std::unique_ptr<AssetDataInfo> m_Data;
    std::map<std::string, std::shared_ptr<NetUiImageConfig>> uiIconDic;
    std::map<std::string, std::shared_ptr<PicAssetConfig>> picDic;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
