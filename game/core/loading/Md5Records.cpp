/*
 * Checks downloaded bytes against the digests the catalogue lists, and writes local digest records
 * that can be rolled back. The checks read the proxy's NetRecord, while recording works on the
 * ConfigMD5Info behind GetSaveData. A recording call copies the old entry, lets the proxy store
 * the new digest, and returns a closure that puts the copy back or removes the entry. A lookup
 * that finds nothing counts as a match, so a file the catalogue does not list still passes.
 */
#include "game/core/loading/Md5Records.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "game/core/data/DataManager.h"
#include "game/core/util/GameUtil.h"

namespace pv {

namespace {

ConfigMD5Info* Local(MD5ConfigDataProxy* proxy) {
    // Null without a proxy, and also when its save data is of another type; the recording
    // functions then write nothing.
    return proxy ? dynamic_cast<ConfigMD5Info*>(proxy->GetSaveData()) : nullptr;
}

/// The stored records of the proxy registered now: the undo may run after a new game has started.
ConfigMD5Info* Current() {
    // Looked up when the undo runs rather than captured, so the closure holds no proxy pointer
    // that could dangle.
    auto* registry = DataManager::InstanceNotAutoCreate();
    return Local(registry ? registry->GetData<MD5ConfigDataProxy>() : nullptr);
}

bool IsHex(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

} // namespace

bool Md5Records::DigestFits(const std::string& listed, engine::ByteSpan bytes) {
    // An MD5 is 16 bytes, hence 32 hexadecimal digits. Upper case is lowered first, so "AB..." and
    // "ab..." are checked alike.
    if (IsHex(listed)) {
        std::string lower = listed;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return GameUtil::VerifyMD5(lower, bytes, false);
    }
    // The same 16 bytes take 24 characters in Base64, the last two being padding.
    if (listed.size() == 24 && listed.ends_with("==")) return GameUtil::VerifyMD5(listed, bytes, true);
    return true;
}

bool Md5Records::MatchesCatalogue(const MD5ConfigDataProxy* proxy, const std::string& picNameID, PicMD5Type type,
                                  engine::ByteSpan bytes) {
    if (!proxy) return true;
    auto listed = proxy->NetRecord().GetPicMD5(picNameID);
    const std::string* digest = listed ? listed->Of(type) : nullptr;
    return !digest || digest->empty() || DigestFits(*digest, bytes);
}

bool Md5Records::MatchesCatalogueBundle(const MD5ConfigDataProxy* proxy, const std::string& bundleFileName,
                                        engine::ByteSpan bytes) {
    if (!proxy) return true;
    auto listed = proxy->NetRecord().GetAssetbundleMD5(bundleFileName);
    return !listed || listed->md5.empty() || DigestFits(listed->md5, bytes);
}

bool Md5Records::MatchesCatalogueUiImage(const MD5ConfigDataProxy* proxy, const std::string& name,
                                         engine::ByteSpan bytes) {
    if (!proxy) return true;
    auto listed = proxy->NetRecord().GetUiImageMD5(name);
    return !listed || listed->md5.empty() || DigestFits(listed->md5, bytes);
}

Md5Records::Undo Md5Records::RecordPicture(MD5ConfigDataProxy* proxy, const std::string& picNameID, PicMD5Type type,
                                           engine::ByteSpan bytes) {
    ConfigMD5Info* local = Local(proxy);
    // An empty closure rather than a null function, so the caller can invoke the result without
    // testing it.
    if (!local) return [] {};
    // Without an entry before, the undo takes the whole entry out again.
    std::optional<std::string> before;
    if (auto entry = local->GetPicMD5(picNameID)) {
        const std::string* slot = entry->Of(type);
        // An entry without a digest for this type is remembered as an empty string. The undo then
        // blanks only this type and leaves the entry's other digests alone.
        before = slot ? *slot : std::string();
    }
    // Must come after the old digest was copied, since this overwrites it.
    proxy->OnPicUpdateSuccess(picNameID, type, bytes);
    return [picNameID, type, before] {
        ConfigMD5Info* info = Current();
        if (!info) return;
        if (before)
            info->AddOrModifyPic(picNameID, type, *before);
        else
            info->RemovePic(picNameID);
    };
}

Md5Records::Undo Md5Records::RecordAssetbundle(MD5ConfigDataProxy* proxy, const std::string& bundleFileName,
                                               engine::ByteSpan bytes) {
    ConfigMD5Info* local = Local(proxy);
    if (!local) return [] {};
    // The whole entry is copied here, so the undo can hand it back as it was.
    std::optional<AssetbundleMD5> before;
    if (auto entry = local->GetAssetbundleMD5(bundleFileName)) before = *entry;
    proxy->OnAssetbundleUpdateSuccess(bundleFileName, bytes);
    return [bundleFileName, before] {
        ConfigMD5Info* info = Current();
        if (!info) return;
        if (before)
            info->AddOrModifyAssetbundle(*before);
        else
            info->RemoveAssetbundle(bundleFileName);
    };
}

Md5Records::Undo Md5Records::RecordUiImage(MD5ConfigDataProxy* proxy, const std::string& name, engine::ByteSpan bytes) {
    ConfigMD5Info* local = Local(proxy);
    if (!local) return [] {};
    std::optional<UiImageMD5> before;
    if (auto entry = local->GetUiImageMD5(name)) before = *entry;
    proxy->OnUiImageUpdateSuccess(name, bytes);
    return [name, before] {
        ConfigMD5Info* info = Current();
        if (!info) return;
        if (before)
            info->AddOrModifyUiImage(*before);
        else
            info->RemoveUiImage(name);
    };
}

} // namespace pv
