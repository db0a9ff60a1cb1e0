#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bytes.h"
#include "engine/core/EnumNames.h"
#include "engine/core/RequestToken.h"
#include "framework/runtime/data/DataProxy.h"
#include "game/core/catalogue/PicData.h"

namespace pv {

/// Which file of a picture.
ENGINE_ENUM(PicMD5Type, std::int32_t, ImageData = 0, ImageIcon = 1, ImageIcon_Wallpaper = 2);

struct PicMD5 {
    std::string picNameID;
    std::string md5_npic;
    std::string md5_thumbnail;
    std::string md5_wallpaperThumbnail;
    /// The digest of one type; null for a type that has none.
    std::string* Of(PicMD5Type type);
    void Describe(engine::Fields& fields) {
        fields("picNameID", picNameID);
        fields("md5_npic", md5_npic);
        fields("md5_thumbnail", md5_thumbnail);
        fields("md5_wallpaperThumbnail", md5_wallpaperThumbnail);
    }
};

struct AssetbundleMD5 {
    std::string bundleFileName;
    std::string md5;
    void Describe(engine::Fields& fields) {
        fields("bundleFileName", bundleFileName);
        fields("md5", md5);
    }
};

struct UiImageMD5 {
    std::string nameID;
    std::string md5;
    void Describe(engine::Fields& fields) {
        fields("nameID", nameID);
        fields("md5", md5);
    }
};

/// Digests of files by name, in lists (what is stored) with lookups beside them.
struct ConfigMD5Info : BaseSaveData {
    std::vector<SharedRecord<PicMD5>> picMD5s;
    std::vector<SharedRecord<AssetbundleMD5>> assetbundleMD5s;
    std::vector<SharedRecord<UiImageMD5>> uiImageMD5s;

    void Describe(engine::Fields& fields) override {
        BaseSaveData::Describe(fields);
        fields("picMD5s", picMD5s);
        fields("assetbundleMD5s", assetbundleMD5s);
        fields("uiImageMD5s", uiImageMD5s);
    }

    /// Rebuilds the lookups; the first entry of a name wins.
    void Preprocess();
    std::shared_ptr<PicMD5> GetPicMD5(const std::string& name) const;
    std::shared_ptr<AssetbundleMD5> GetAssetbundleMD5(const std::string& name) const;
    std::shared_ptr<UiImageMD5> GetUiImageMD5(const std::string& name) const;
    /// Finds or appends the entry of that name and overwrites its digests; a nameless entry is refused with an error.
    void AddOrModifyPic(const PicMD5& entry);
    void AddOrModifyPic(const std::string& name, PicMD5Type type, const std::string& md5);
    void AddOrModifyAssetbundle(const AssetbundleMD5& entry);
    void AddOrModifyUiImage(const UiImageMD5& entry);
    /// Forget the entry of that name, as if it had never been recorded.
    void RemovePic(const std::string& name);
    void RemoveAssetbundle(const std::string& name);
    void RemoveUiImage(const std::string& name);

private:
    std::map<std::string, std::shared_ptr<PicMD5>> m_MD5PicDic;
    std::map<std::string, std::shared_ptr<AssetbundleMD5>> m_MD5AssetbundleDic;
    std::map<std::string, std::shared_ptr<UiImageMD5>> m_MD5UiImageDic;
};

/// A version text; two are equal only when both are set and the same. Nothing uses it yet.
struct CheckVersionInfo {
    std::string version_2;
    void SaveVersion(std::string version) { version_2 = std::move(version); }
    void Copy(const CheckVersionInfo& other) { version_2 = other.version_2; }
    bool Equal(const CheckVersionInfo& other) const { return !version_2.empty() && version_2 == other.version_2; }
};

/// Tells whether a stored file must be fetched again: the catalogue's digest of each file (learnt from the lists of
/// this run, in memory only) against the digest recorded when the stored file was downloaded (saved). A file never
/// recorded must be fetched; one the catalogue gives no digest for is used as it is. Main thread.
class MD5ConfigDataProxy : public BaseDataProxy {
public:
    std::string GetSaveFolder() const override;
    BaseSaveData* GetSaveData() override { return m_ConfigMD5Info_local.get(); }

    bool CheckPicUpdate(const std::string& picNameID, PicMD5Type type) const;
    /// Records the download: the catalogue's digest, or the bytes' own (Base64) when the catalogue has none.
    void OnPicUpdateSuccess(const std::string& picNameID, PicMD5Type type, engine::ByteSpan bytes);
    bool CheckAssetbundleUpdate(const std::string& bundleFileName) const;
    void OnAssetbundleUpdateSuccess(const std::string& bundleFileName, engine::ByteSpan bytes);
    bool CheckUiImageUpdate(const std::string& name) const;
    void OnUiImageUpdateSuccess(const std::string& name, engine::ByteSpan bytes);

    const ConfigMD5Info& NetRecord() const { return m_ConfigMD5Info_net; }

protected:
    void OnInit() override;
    void OnParse(const std::string& text) override { m_ConfigMD5Info_local = ParseSaveData<ConfigMD5Info>(text); }
    void OnRemake() override { m_ConfigMD5Info_local = std::make_unique<ConfigMD5Info>(); }
    void OnDataFinished() override { m_ConfigMD5Info_local->Preprocess(); }

private:
    void OnPictures(const std::any& args);
    void OnImages(const std::any& args);

    ConfigMD5Info m_ConfigMD5Info_net;
    std::unique_ptr<ConfigMD5Info> m_ConfigMD5Info_local;
    /// What handlers and answers are bound to: they are skipped once this is gone.
    engine::RequestToken m_Alive;
};

} // namespace pv
